#!/usr/bin/env bash
# Fails when a function that an object of a static library defines is missing
# from the DLL's symbols: the linker left that object out.
set -euo pipefail
objdump="$1" dll="$2" archive="$3" member="$4"
# The external symbols defined in the member's code section.
defined="$("$objdump" -t "$archive" | awk -v member="$member" '
    /file format/ { inside = ($1 == member ":") }
    inside && /\(sec  1\)/ && /\(scl   2\)/ { print $NF }' | sort -u)"
if [ -z "$defined" ]; then
    echo "$archive has no member $member defining functions"
    exit 1
fi
linked="$("$objdump" -t "$dll" | awk '{ print $NF }' | sort -u)"
missing="$(comm -23 <(echo "$defined") <(echo "$linked"))"
if [ -n "$missing" ]; then
    echo "not in $dll:"
    echo "$missing"
    exit 1
fi
echo "$member is in $dll: $(echo "$defined" | wc -l) functions"
