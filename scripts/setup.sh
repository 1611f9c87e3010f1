#!/usr/bin/env bash
# Installs the cross tool chain, Wine and the libraries the build needs, and
# creates the project's own Wine prefix. Quick when everything is in place.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
packages=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine64 librapidxml-dev googletest cmake)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "setup: creating Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    /usr/lib/wine/wine64 wineboot --init </dev/null >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
fi
