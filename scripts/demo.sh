#!/usr/bin/env bash
# Runs the example host under Wine: it lays out a small catalogue, calls every
# operation once and prints one line per answer. It first builds what the demo
# needs, the build's output kept in a log.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

log="$build_root/demo-build.log"
mkdir -p "$build_root"
echo "demo: building the library and the example host, output in $log"
if ! bash "$repo_root/scripts/build.sh" tarnel_demo >"$log" 2>&1; then
    echo "demo: the build failed; the end of $log:" >&2
    tail -n 20 "$log" >&2
    exit 1
fi
start_wine_session
cd "$binary_dir/bin/examples"
/usr/lib/wine/wine64 tarnel_demo.exe
