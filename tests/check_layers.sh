#!/usr/bin/env bash
# Fails when a layer includes one above it: dependencies run controller ->
# catalogue -> foundation, never back.
set -euo pipefail
root="$1"
status=0
# The layer's files that include any of the layers named after it.
check() {
    local layer="$1" above
    shift
    for above in "$@"; do
        if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]([^\">]*/)?$above/" "$root/$layer"; then
            echo "$layer/ includes $above/, a layer above it"
            status=1
        fi
    done
}
check foundation catalogue controller
check catalogue controller
[ "$status" -eq 0 ] && echo "layers: ok"
exit "$status"
