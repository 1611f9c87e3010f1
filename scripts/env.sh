# Shared settings of the build and test scripts; sourced, not run.
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset=mingw-release
# TARNEL_BUILD_ROOT lets two builds of one tree run side by side.
build_root="${TARNEL_BUILD_ROOT:-$repo_root/build}"
binary_dir="$build_root/release"
export WINEPREFIX="$build_root/wineprefix"
export WINEDEBUG=-all
export WINEARCH=win64

# The prefix's Wine server and Wine's own services, started detached from the
# caller's output: started by the first program instead, they would inherit
# its output pipe and a reader such as CTest would wait for them to close it.
# Every script of the tree shares the one server, so none ends it: it ends by
# itself once no program of any script has used it for the linger below. A
# server whose linger runs out just as wineboot meets it ends all the same,
# with whatever came after: then a new one is started and wineboot runs again.
wine_linger_seconds=120
start_wine_session() {
    local attempt
    for attempt in 1 2 3; do
        # Its messages kept, should it end while programs use it.
        /usr/lib/wine/wineserver -p"$wine_linger_seconds" </dev/null >/dev/null 2>>"$build_root/wineserver.log" ||
            true  # one may run already
        /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1 || true
        sleep 1
        # Still running: the server that served wineboot, its linger begun anew.
        /usr/lib/wine/wineserver -p"$wine_linger_seconds" </dev/null >/dev/null 2>&1 || return 0
    done
}

# The process id of the prefix's Wine server, or nothing when none runs: the
# server works in a folder named after the prefix's device and inode.
wine_server_pid() {
    local key pid
    key="$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))"
    for pid in $(pgrep -x wineserver64 || true); do
        case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in
            */"$key") echo "$pid"; return 0 ;;
        esac
    done
}
