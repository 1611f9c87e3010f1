# Shared settings of the build and test scripts; sourced, not run.
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset=mingw-release
export WINEPREFIX="$repo_root/build/wineprefix"
export WINEDEBUG=-all
export WINEARCH=win64
