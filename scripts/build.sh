#!/usr/bin/env bash
# Builds TarnelControl.dll and everything else, or only the targets named
# (bash scripts/build.sh tarnel_demo), after installing what is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

bash "$repo_root/scripts/setup.sh"
cd "$repo_root"
cmake --preset "$preset" -B "$binary_dir" -DTARNEL_WINE_PREFIX="$WINEPREFIX" >/dev/null
targets=()
[ "$#" -eq 0 ] || targets=(--target "$@")
cmake --build "$binary_dir" -j "$(nproc)" "${targets[@]}"
echo "built: $binary_dir/bin/TarnelControl.dll"
