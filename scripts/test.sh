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
run_tests "$@" && exit 0
# Wine 8's server has been seen to crash a few seconds into a run on a
# loaded machine ("wineserver crashed" in its log), taking every running
# program with it: their entries fail, as they must. The run says nothing about the library then, so it is made
# once more, and that run's verdict stands. The server lingers long after its
# last program, so one that is gone or replaced now ended during the run.
if [ -n "$server" ] && [ "$(wine_server_pid)" != "$server" ]; then
    echo "test: the prefix's Wine server ended during the run (see $build_root/wineserver.log); running the tests again"
    run_tests "$@"
else
    exit 1
fi
