#!/usr/bin/env bash
# Installs the build into a fresh prefix and uses it as a host author would,
# from the package alone: a release DLL with its debug information beside it;
# a host configured with the package's tool chain, built, and run with only
# TarnelControl.dll beside it; the native compiler refused by the package and
# by the header, each with its own message.
set -euo pipefail
binary_dir="$1" source_dir="$2" library_toolchain="$3"
objdump=x86_64-w64-mingw32-objdump
work="$(mktemp -d)"
prefix="$work/prefix"
cleanup=(rm -rf "$work")
trap '"${cleanup[@]}"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

cmake --install "$binary_dir" --prefix "$prefix" >/dev/null
package_dir="$prefix/lib/cmake/TarnelControl"
toolchain="$package_dir/mingw-w64-x86_64.cmake"
cmp -s "$library_toolchain" "$toolchain" || fail "the package does not carry the library's tool chain"

# The installed DLL without debug sections, its debug file with them.
dll="$prefix/bin/TarnelControl.dll"
! "$objdump" -h "$dll" | grep -q ' \.debug_' || fail "the installed DLL holds debug sections"
"$objdump" -h "$dll.debug" | grep -q ' \.debug_info' || fail "TarnelControl.dll.debug holds no debug information"
"$objdump" -s -j .gnu_debuglink "$dll" | grep -q 'TarnelControl.dl' || fail "the DLL does not name its debug file"

# The native compiler: the package's configuration and the header say why not.
if command -v c++ >/dev/null; then
    if cmake -S "$source_dir/tests/consumer" -B "$work/native" -DCMAKE_PREFIX_PATH="$prefix" >"$work/native.log" 2>&1; then
        fail "a native host configured against the package"
    fi
    grep -q 'TarnelControl needs a host built for 64-bit Windows with mingw-w64' "$work/native.log" ||
        fail "a native host failed without the package's message: $(tail -n 5 "$work/native.log")"
    c++ -fsyntax-only -x c++ "$prefix/include/TarnelControl.h" >"$work/header.log" 2>&1 &&
        fail "the header compiled with the native compiler"
    [ "$(grep -c 'error:' "$work/header.log")" -eq 1 ] && grep -q '#error "TarnelControl.h: ' "$work/header.log" ||
        fail "the header did not stop at its own message: $(head -n 5 "$work/header.log")"
fi

# The host, configured and built as the README says.
cmake -S "$source_dir/tests/consumer" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/build" >/dev/null
mkdir "$work/run"
cp "$work/build/consumer.exe" "$dll" "$work/run/"

# A manifest for the host to find, in the per-user specifiers folder.
appdata="$(/usr/lib/wine/wine64 cmd /c echo %APPDATA% | tr -d '\r')"
appdata="$(/usr/lib/wine/wine64 winepath.exe -u "$appdata" | tr -d '\r')"
[ -d "$appdata/Sorvic" ] || cleanup+=("$appdata/Sorvic")
specifiers="$appdata/Sorvic/Tarnel/specifiers"
manifest="$specifiers/tarnel-package-check-$$.xml"
cleanup+=("$manifest")
mkdir -p "$specifiers"
cat >"$manifest" <<'XML'
<SpecifierManifest Version="1.0">
  <Name>demoapp</Name>
  <Version>1.0</Version>
  <Path>C:\Program Files\Demo\demoapp.exe</Path>
</SpecifierManifest>
XML

answer="$(cd "$work/run" && /usr/lib/wine/wine64 consumer.exe | tr -d '\r')" || fail "the host failed: $answer"
echo "$answer"
[ "$answer" = "demoapp-1.0 is installed" ] || fail "the host's answer was not the expected one"
echo "package: the host built from the installed package ran with $(ls "$work/run" | grep -vx consumer.exe) alone beside it"
