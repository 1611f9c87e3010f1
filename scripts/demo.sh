#!/usr/bin/env bash
# Builds TarnelControl.dll (and everything else), then runs the example host
# under Wine: it lays out a small catalogue, calls every operation once and
# prints one line per answer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

bash "$repo_root/scripts/build.sh"
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true  # one may run already
/usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1
trap '/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true' EXIT
cd "$binary_dir/bin/examples"
/usr/lib/wine/wine64 tarnel_demo.exe
