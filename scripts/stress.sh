#!/usr/bin/env bash
# Builds everything and runs the reliability suite under Wine: by default its
# full form, one line per campaign. Arguments go to the driver, for example
# --seed 42, --campaign load, --scale 0.1 or --quick; a failing input's line
# names the arguments that replay it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

bash "$repo_root/scripts/build.sh" >/dev/null
start_wine_session
cd "$binary_dir/bin"
/usr/lib/wine/wine64 tarnel_stress.exe "$@"
