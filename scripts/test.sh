#!/usr/bin/env bash
# Builds everything and runs all tests under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

bash "$repo_root/scripts/build.sh"

# One persistent Wine server, and Wine's own services started, for the whole
# run: started by the first test program instead, they would inherit CTest's
# output pipe and CTest would wait for them to close it.
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true  # one may run already
/usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1
trap '/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true' EXIT

cd "$repo_root"
ctest --test-dir "$binary_dir" --output-on-failure -j 8 --timeout 300 "$@"
