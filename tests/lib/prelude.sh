# Sourced first by every shell test: where the build and the source are, a
# folder of the test's own ($work) removed at exit with what the test started,
# the checks counted with the closing line ctest's log and the CI read
# ("N passed, N failed"), and a virtual X display for the tests of the real window.
set -u
bin="$YISHEN_BIN"
src="$YISHEN_SOURCE"
sim="$bin/yishen-sim"
work=$(mktemp -d)
xvfb=""

# ---- at exit ---------------------------------------------------------------------------
# In order: the commands the test gave (at_exit), then the processes whose pids
# the named variables hold by then (end_at_exit), the virtual display, the folder.
exit_steps=()
ended_at_exit=()
at_exit() { exit_steps+=("$1"); }
end_at_exit() { ended_at_exit+=("$@"); }
prelude_exit() {
    local step name
    for step in "${exit_steps[@]}"; do eval "$step"; done
    for name in "${ended_at_exit[@]}" xvfb; do
        [ -n "${!name:-}" ] && kill "${!name}" 2> /dev/null
    done
    rm -rf "$work"
}
trap prelude_exit EXIT
# The processes whose pids the test wrote into $work/*.pid (at_exit end_pid_files).
end_pid_files() {
    local pid
    for pid in $(cat "$work"/*.pid 2> /dev/null); do kill "$pid" 2> /dev/null; done
}

# ---- checks ----------------------------------------------------------------------------
failures=0
passes=0

check() { # name, then a command that must succeed
    local name=$1
    shift
    if "$@"; then
        passes=$((passes + 1))
    else
        echo "FAIL: $name"
        failures=$((failures + 1))
    fi
}

# The closing line ("LABEL: N passed, N failed" with a label), and the test's
# status: whether every check passed.
summary() {
    echo "${1:+$1: }$passes passed, $failures failed"
    test "$failures" -eq 0
}

# within SECONDS COMMAND...: polls until the command succeeds, for that long at most
# (a loaded machine's window and trace come late: wait on them, not on a sleep).
within() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# ---- the real window -------------------------------------------------------------------
# A virtual X display of the test's own, exported as DISPLAY, its server ended
# at exit. Where there can be none it says SKIP and why, and returns 1.
start_virtual_display() { # [SCREEN]: its size and depth, 1280x1024x24 unless told
    if ! command -v Xvfb > /dev/null; then
        echo "SKIP: Xvfb is not installed, the real window cannot be tried"
        return 1
    fi
    # -noreset: when the last client leaves, a resetting server refuses the next game's connection.
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.err" &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb" 2> /dev/null || break
        sleep 0.05
    done
    if [ ! -s "$work/display" ]; then
        echo "SKIP: Xvfb cannot run here: $(tail -n 3 "$work/xvfb.err" | tr '\n' ' ')"
        return 1
    fi
    export DISPLAY=":$(head -n 1 "$work/display")"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}
# The window probe (tests/lib/window_probe.cpp, plain Xlib) built as $probe; the
# test fails at once where it does not build.
build_window_probe() {
    probe="$work/window_probe"
    g++ -O2 -std=c++17 -o "$probe" "$src/tests/lib/window_probe.cpp" -lX11 || {
        echo "FAIL: the window probe does not build"
        exit 1
    }
}
# The id of the game's window once it is mapped: empty after 30 s, or at once
# when the file given (where the test writes the game's end) is there.
game_window() {
    local id ended=${1:-}
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --class yishen 2> /dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return; }
        [ -n "$ended" ] && [ -s "$ended" ] && return
        sleep 0.05
    done
}
# colour X Y: the pixel of the window $id there, as RRGGBB.
colour() { xwd -id "$id" -silent 2> /dev/null | convert xwd:- -format "%[hex:p{$1,$2}]" info: 2> /dev/null | cut -c1-6; }
# shows X Y PATTERN: polls (up to 20 s) until that pixel's RRGGBB matches the grep pattern.
shows() {
    for _ in $(seq 100); do
        colour "$1" "$2" | grep -qE "^($3)$" && return 0
        sleep 0.2
    done
    return 1
}

# The port a server of tools/web/serve.py says in its LOG, once it has said it (up to 10 s).
server_port() {
    local port=""
    for _ in $(seq 100); do
        port=$(grep -o 'port [0-9]*' "$1" 2> /dev/null | head -n 1 | cut -d' ' -f2)
        [ -n "$port" ] && break
        sleep 0.1
    done
    echo "$port"
}

# Each "ok ..." and "FAIL ..." line a page driver wrote in its LOG, as a check of its own.
page_checks() {
    local line
    while IFS= read -r line; do
        case "$line" in
        "ok "*) check "page: ${line#ok }" true ;;
        "FAIL "*) check "page: ${line#FAIL }" false ;;
        esac
    done < "$1"
}
