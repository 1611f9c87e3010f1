#!/usr/bin/env bash
# Fails when the DLL's export table differs from the expected decorated
# names, or holds an undecorated one.
set -euo pipefail
objdump="$1" dll="$2" expected="$3"
actual="$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort)"
status=0
while read -r name; do
    [[ "$name" == _Z* ]] || { echo "undecorated export: $name"; status=1; }
done <<< "$actual"
if ! diff <(sort "$expected") <(echo "$actual"); then
    echo "exports differ from $expected (< expected, > actual)"
    status=1
fi
[ "$status" -eq 0 ] && echo "exports as expected: $(echo "$actual" | wc -l) decorated names"
exit "$status"
