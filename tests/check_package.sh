#!/usr/bin/env bash
# Installs the build into a fresh prefix, then configures, builds and runs a
# host outside the tree against the installed package.
set -euo pipefail
binary_dir="$1" source_dir="$2" toolchain="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$binary_dir" --prefix "$work/prefix" >/dev/null
cmake -S "$source_dir/tests/consumer" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build" >/dev/null
cp "$work/prefix/bin/TarnelControl.dll" "$work/build/"
/usr/lib/wine/wine64 "$work/build/consumer.exe"
