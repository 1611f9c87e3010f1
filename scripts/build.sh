#!/usr/bin/env bash
# Builds TarnelControl.dll (and everything else) after installing what is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

bash "$repo_root/scripts/setup.sh"
cd "$repo_root"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
echo "built: $repo_root/build/release/bin/TarnelControl.dll"
