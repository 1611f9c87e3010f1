#!/usr/bin/env bash
# Fails when a Windows binary imports a DLL that is not part of Windows: the
# library must load with nothing beside it (the C++ run-time is linked in).
set -euo pipefail
objdump="$1"
shift
system_dlls=" kernel32.dll msvcrt.dll advapi32.dll shell32.dll shlwapi.dll ole32.dll oleaut32.dll user32.dll ntdll.dll "
status=0
for binary in "$@"; do
    while read -r dll; do
        if [[ "$system_dlls" != *" ${dll,,} "* ]]; then
            echo "$binary imports $dll, which is not a system DLL"
            status=1
        fi
    done < <("$objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done
[ "$status" -eq 0 ] && echo "only system DLLs imported"
exit "$status"
