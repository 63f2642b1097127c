# The real game in a real window on a virtual X display: console answers on
# standard input, the window found and measured, its pixels read back from the
# X server and compared with the simulator's picture of the same moment, key
# events sent through the X server, and the window closed from outside (close
# button, destroyed, connection killed) ending the process with status 0 within
# half a second, whether the game sleeps (the white picture's second, the title
# card's three), presents a line or waits at a prompt.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
end_games() {
    local pidfile
    # Only games still running: an ended game's number may belong to someone else by now.
    for pidfile in "$work"/*.pid; do
        [ -e "$pidfile" ] && [ ! -s "${pidfile%.pid}.exit" ] && kill "$(cat "$pidfile")" 2> /dev/null
    done
}
at_exit end_games

# ---- the display ------------------------------------------------------------------

start_virtual_display || exit 0

for tool in xdotool xwininfo xprop convert g++; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (tools/setup.sh test installs it)"; exit 1; }
done
build_window_probe

# ---- helpers ----------------------------------------------------------------------

# start NAME ANSWERS COMMAND...: the game in the background, ANSWERS on its
# standard input; when it ends, "$work/NAME.exit" holds its status and the time.
start() {
    local name=$1 answers=$2
    shift 2
    printf "$answers" > "$work/$name.in"
    (
        cd "$work" || exit 1
        "$@" < "$work/$name.in" > "$work/$name.out" 2> "$work/$name.err" &
        echo $! > "$work/$name.pid"
        wait $!
        echo "$? $(date +%s%N)" > "$work/$name.exit"
    ) &
}

# window: the id of the game's window, once it is mapped (empty after 15 s).
window() {
    local id
    for _ in $(seq 600); do # up to 30 s on a loaded machine
        id=$(xdotool search --onlyvisible --class yishen 2> /dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.05
    done
    # Say why, for the log: what the game printed, and every window there is.
    tail -n 5 "$work"/*.err >&2
    xwininfo -root -tree | grep -v '^ *$' | tail -n 15 >&2
}

# ends NAME HOW WINDOW: closes the window from outside and checks that the game
# ends with status 0 within half a second.
ends() {
    local name=$1 how=$2 id=$3 t0 status t1 ms
    t0=$(date +%s%N)
    case $how in
    button) "$probe" close "$id" ;;             # WM_DELETE_WINDOW, as a window manager's close button
    destroy) xdotool windowclose "$id" ;;       # the window destroyed by another client
    kill) xdotool windowkill "$id" 2> /dev/null ;; # the connection cut, as xkill does
    esac
    for _ in $(seq 500); do
        [ -s "$work/$name.exit" ] && break
        sleep 0.01
    done
    if [ ! -s "$work/$name.exit" ]; then
        check "$name: closed ($how), the game ends" false
        kill "$(cat "$work/$name.pid")" 2> /dev/null
        return
    fi
    read -r status t1 < "$work/$name.exit"
    ms=$(((t1 - t0) / 1000000))
    echo "$name: closed ($how), ended with status $status after $ms ms"
    check "$name: status 0 after the window is closed ($how)" test "$status" -eq 0
    check "$name: ended within 500 ms of the close ($ms ms)" test "$ms" -le 500
}

# The simulator's pictures at the window's size, as the window's bilinear scaling makes them.
picture() { # PNG W H OUT.ppm
    convert "$1" -filter Triangle -resize "${2}x${3}!" "$4"
}

game="$bin/yishen"

# ---- the title in the real game, choice 2 ----------------------------------------

# The white first picture (frame 0) and the title card as it stands through the
# card's three-second sleep (the flush of its 18th frame, FrameCount 17).
"$sim" --answers "2 4" --shot 0:"$work/white.png" --shot 17:"$work/card.png" --max-frames 18 > /dev/null 2>&1
picture "$work/white.png" 720 810 "$work/white.ppm"
picture "$work/card.png" 720 810 "$work/card.ppm"
picture "$work/white.png" 800 900 "$work/white800.ppm"

start title '2\n4\n' "$game"
id=$(window)
check "title: the window appears" test -n "$id"
if [ -n "$id" ]; then
    check "title: the window is titled 疫病之上有医神" bash -c \
        "xprop -id $id _NET_WM_NAME | grep -qF '\"疫病之上有医神\"'"
    geometry=$(xwininfo -id "$id")
    check "title: choice 2 gives a 720 x 810 window" bash -c \
        "grep -q 'Width: 720$' <<< '$geometry' && grep -q 'Height: 810$' <<< '$geometry'"
    check "title: the first picture is the white one" "$probe" wait "$id" "$work/white.ppm" 0.3 5000
    check "title: the title card matches the simulator's" "$probe" wait "$id" "$work/card.ppm" 0.3 10000
    sleep 0.3 # well inside the card's three-second sleep
    ends title button "$id"
    check "title: the questions were asked on the console" grep -qF "请谨慎选择" "$work/title.out"
    # Without a sound device the game plays silent after saying so once.
    check "title: no warnings" bash -c "! grep -v '^yishen: no sound' '$work/title.err' | grep -q '^yishen'"
    check "title: at most one line about sound" test "$(grep -c '^yishen: no sound' "$work/title.err")" -le 1
fi

# Closed during the white first picture's one-second sleep.
start white '1\n4\n' "$game"
id=$(window)
check "white: the window appears" test -n "$id"
if [ -n "$id" ]; then
    "$probe" wait "$id" "$work/white800.ppm" 0.3 5000 > /dev/null
    ends white button "$id"
fi

# Space held through the X server skips the title stages: the cover comes
# within 9 s, where the untouched sequence stays white and pale for over 11 s.
start space '2\n4\n' "$game"
id=$(window)
check "space: the window appears" test -n "$id"
if [ -n "$id" ]; then
    "$probe" wait "$id" "$work/white.ppm" 0.3 5000 > /dev/null
    xdotool windowfocus --sync "$id"
    xdotool keydown space
    check "space: held, the title stages are skipped" "$probe" wait "$id" "$work/white.ppm" 200 9000 differ
    xdotool keyup space
    ends space destroy "$id"
fi

# ---- the simulator in the real window ---------------------------------------------

# An arrow key moves the player: the trace shows it, from the start position rightwards.
start arrow '' "$sim" --window --seed 1 --from RunOperation2 --damage-base 0 --trace "$work/arrow.jsonl"
id=$(window)
check "arrow: the window appears" test -n "$id"
if [ -n "$id" ]; then
    sleep 1
    xdotool windowfocus --sync "$id"
    xdotool keydown Right
    sleep 0.4
    xdotool keyup Right
    sleep 0.5
    ends arrow kill "$id"
    grep -o '"player":\[[-0-9.]*,[-0-9.]*\]' "$work/arrow.jsonl" | tr -d '"player:[]' > "$work/arrow.xy"
    check "arrow: the player starts at 400,700" test "$(head -n 1 "$work/arrow.xy")" = "400,700"
    check "arrow: Right held moved the player right" bash -c \
        "awk -F, '\$1 > 400 && \$2 == 700 { found = 1 } END { exit !found }' '$work/arrow.xy'"
    check "arrow: released, the player stands still" bash -c \
        "test \$(tail -n 10 '$work/arrow.xy' | sort -u | wc -l) -eq 1"
fi

# Closed while a dialogue line is on screen: the first line runs from 0.5 s to 2.6 s.
start line '' "$sim" --window --seed 1 --from SceneOne --trace "$work/line.jsonl"
id=$(window)
check "line: the window appears" test -n "$id"
if [ -n "$id" ]; then
    sleep 1.5
    ends line button "$id"
    check "line: closed while presenting a line" bash -c \
        "tail -n 1 '$work/line.jsonl' | grep -q '^{\"present\":' && ! grep -q '\"leave\":\"SceneOne\"' '$work/line.jsonl'"
fi

# Closed while waiting at the movement prompt, reached with Space hurrying the lines.
printf 'f0 down Space\n' > "$work/hurry.txt"
"$sim" --seed 1 --from RunOperation1 --script "$work/hurry.txt" --max-ms 60000 --trace "$work/prompt0.jsonl" \
    > /dev/null 2>&1
# The prompt freezes the game: its picture is the first flush after the last frame traced.
last=$(grep '^{"op":' "$work/prompt0.jsonl" | tail -n 1 | grep -o '"frame":[0-9]*' | tr -dc 0-9)
"$sim" --seed 1 --from RunOperation1 --script "$work/hurry.txt" --max-ms 60000 \
    --shot "$((last + 1)):$work/prompt.png" > /dev/null 2>&1
picture "$work/prompt.png" 800 900 "$work/prompt.ppm"
start prompt '' "$sim" --window --seed 1 --from RunOperation1 --trace "$work/prompt.jsonl"
id=$(window)
check "prompt: the window appears" test -n "$id"
if [ -n "$id" ]; then
    xdotool windowfocus --sync "$id"
    xdotool keydown space
    # The exact picture only: window and simulator agree to the pixel, the frame before differs.
    check "prompt: the movement prompt matches the simulator's" "$probe" wait "$id" "$work/prompt.ppm" 0.05 40000
    xdotool keyup space
    sleep 0.3
    ends prompt button "$id"
    check "prompt: closed at the prompt, no frame after it" bash -c \
        "grep '^{\"op\":' '$work/prompt.jsonl' | tail -n 1 | grep -q '\"frame\":$last,'"
fi

summary
