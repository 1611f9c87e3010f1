#!/usr/bin/env bash
# Fails when a Windows binary or static library refers to the function: its
# imports and its symbols are searched.
set -euo pipefail
objdump="$1"
function="$2"
shift 2
status=0
for binary in "$@"; do
    if { "$objdump" -p "$binary" 2>/dev/null; "$objdump" -t "$binary" 2>/dev/null; } | grep -q "$function"; then
        echo "$binary refers to $function"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "nothing refers to $function"
exit "$status"
