#!/usr/bin/env bash
# Builds everything, then runs the benchmark under Wine: a progress line per
# row while it runs, then the table and the scaling table. The table and the
# rows as CSV are kept side by side in build/bench/, named by the time of the
# run, for comparing runs. Extra arguments go to tarnel_bench (for example
# --quick, or --sizes 100,1000 --rounds 5).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

bash "$repo_root/scripts/build.sh"
start_wine_session

results="$build_root/bench"
mkdir -p "$results"
run="tarnel_bench-$(date +%Y%m%d-%H%M%S)"
cd "$results"
/usr/lib/wine/wine64 "$binary_dir/bin/bench/tarnel_bench.exe" --csv "$run.csv" "$@" | tee "$run.txt"
echo "table: $results/$run.txt"
echo "rows:  $results/$run.csv"
