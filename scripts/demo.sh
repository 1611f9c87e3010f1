#!/usr/bin/env bash
# Builds TarnelControl.dll (and everything else), then runs the example host
# under Wine: it lays out a small catalogue, calls every operation once and
# prints one line per answer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

bash "$repo_root/scripts/build.sh"
start_wine_session
cd "$binary_dir/bin/examples"
/usr/lib/wine/wine64 tarnel_demo.exe
