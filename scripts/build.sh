#!/usr/bin/env bash
# Builds TarnelControl.dll (and everything else) after installing what is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

bash "$repo_root/scripts/setup.sh"
cd "$repo_root"
cmake --preset "$preset" -B "$binary_dir" -DTARNEL_WINE_PREFIX="$WINEPREFIX" >/dev/null
cmake --build "$binary_dir" -j "$(nproc)"
echo "built: $binary_dir/bin/TarnelControl.dll"
