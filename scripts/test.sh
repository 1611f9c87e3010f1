#!/usr/bin/env bash
# Builds everything and runs all tests under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

bash "$repo_root/scripts/build.sh"

cd "$repo_root"
run_tests() {
    start_wine_session
    server="$(wine_server_pid)"
    ctest --test-dir "$binary_dir" --output-on-failure -j 8 --timeout 300 "$@"
}
# Wine 8's server has been seen to crash a few seconds into a run on a
# fresh prefix ("wineserver crashed" in its log), taking every running
# program with it: their entries fail, as they must. Such a run says nothing
# about the library, so it is made again, at most twice, and the verdict of
# the last run stands. The server lingers long after its last program, so
# one that is gone or replaced when CTest returns ended during the run.
for attempt in 1 2 3; do
    run_tests "$@" && exit 0
    if [ -z "$server" ] || [ "$(wine_server_pid)" = "$server" ] || [ "$attempt" -eq 3 ]; then
        exit 1
    fi
    echo "test: the prefix's Wine server ended during the run (see $build_root/wineserver.log); running the tests again"
done
