# Shared settings of the build and test scripts; sourced, not run.
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset=mingw-release
# TARNEL_BUILD_ROOT lets two builds of one tree run side by side.
build_root="${TARNEL_BUILD_ROOT:-$repo_root/build}"
binary_dir="$build_root/release"
export WINEPREFIX="$build_root/wineprefix"
export WINEDEBUG=-all
export WINEARCH=win64
