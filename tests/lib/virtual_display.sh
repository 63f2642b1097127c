# Sourced by the tests of the real window: a virtual X display of the test's own,
# exported as DISPLAY, its server's process in $xvfb for the test's cleanup to end.
# Where there can be none it says SKIP and why, and returns 1.
xvfb=""
start_virtual_display() {
    if ! command -v Xvfb > /dev/null; then
        echo "SKIP: Xvfb is not installed, the real window cannot be tried"
        return 1
    fi
    # -noreset: when the last client leaves, a resetting server refuses the next game's connection.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.err" &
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
# The id of the game's window once it is mapped (empty after 30 s).
game_window() {
    local id
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --class yishen 2> /dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.05
    done
}
