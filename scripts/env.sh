# Shared settings of the build and test scripts; sourced, not run.
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset=mingw-release
# TARNEL_BUILD_ROOT lets two builds of one tree run side by side.
build_root="${TARNEL_BUILD_ROOT:-$repo_root/build}"
binary_dir="$build_root/release"
export WINEPREFIX="$build_root/wineprefix"
export WINEDEBUG=-all
export WINEARCH=win64

# One persistent Wine server, and Wine's own services started, for the rest of
# the calling script, ended when it exits: started by the first program
# instead, they would inherit the caller's output pipe and a reader such as
# CTest would wait for them to close it.
start_wine_session() {
    /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true  # one may run already
    /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1
    trap '/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true' EXIT
}
