#!/usr/bin/env bash
# Builds everything and runs all tests under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

bash "$repo_root/scripts/build.sh"

start_wine_session

cd "$repo_root"
ctest --test-dir "$binary_dir" --output-on-failure -j 8 --timeout 300 "$@"
