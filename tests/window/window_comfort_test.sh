# The window's comforts on a virtual X display: resized and fullscreen, the
# picture keeps its shape between black bars and the clicks land on the start
# button, the appraise button, an orb row and the continue button; Alt+Enter
# and F11 toggle fullscreen and back; a focus loss mid-fight opens the pause
# screen; a session recorded in the window replays headless frame for frame.
# Each window shape, and the session checks, run on a display of their own at once.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
if [ -z "${YISHEN_COMFORT_PART:-}" ]; then
    for tool in Xvfb xdotool xwininfo xwd convert; do
        command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (tools/setup.sh test installs it)"; exit 1; }
    done
    logs="$work/logs"
    mkdir "$logs"
    pids=()
    status=0
    for part in 1200x700 600x1100 full session; do
        YISHEN_COMFORT_PART=$part bash "$0" > "$logs/$part" 2>&1 &
        # On a small machine the parts take turns: their windows wait on wall-clock time.
        if [ "$(nproc 2> /dev/null || echo 2)" -ge 4 ]; then pids+=($!); else wait "$!" || status=1; fi
    done
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
    grep -h -e '^FAIL' -e 'passed,' "$logs"/*
    exit $status
fi
start_virtual_display 1600x1200x24 || exit 1
part=$YISHEN_COMFORT_PART

at_exit end_pid_files

# start NAME ARGS...: the simulator in the real window, in the background.
start() {
    local name=$1
    shift
    (cd "$YISHEN_BIN/.." && exec "$sim" --window "$@") > "$work/$name.out" 2>&1 &
    echo $! > "$work/$name.pid"
}

# finished NAME SECONDS [keep]: true once the run has ended by itself; else it
# is ended, unless "keep" is given.
finished() {
    local pid
    pid=$(cat "$work/$1.pid" 2> /dev/null) || return 0
    for _ in $(seq $(($2 * 20))); do
        kill -0 "$pid" 2> /dev/null || { rm -f "$work/$1.pid"; return 0; }
        sleep 0.05
    done
    [ "${3:-}" = keep ] && return 1
    kill "$pid" 2> /dev/null
    rm -f "$work/$1.pid"
    return 1
}

# window: the id of the game's window, once it is mapped and settled (a GL
# renderer may replace the first window it was created with).
window() {
    local id last=""
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --class yishen 2> /dev/null | tail -n 1)
        [ -n "$id" ] && [ "$id" = "$last" ] && xwininfo -id "$id" > /dev/null 2>&1 && { echo "$id"; return; }
        last=$id
        sleep 0.2
    done
}

size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }

# resize ID WxH, or "full" through Alt+Enter; waits until the window has it.
resize() {
    local id=$1 want=$2
    if [ "$want" = full ]; then
        xdotool windowfocus --sync "$id"
        xdotool key alt+Return
        want=1600x1200
    else
        xdotool windowsize "$id" "${want%x*}" "${want#*x}"
    fi
    within 30 has_size "$id" "$want" && sleep 0.2
}
has_size() { [ "$(size "$1")" = "$2" ]; }

# at WxH LX LY: the window pixel where the 800 x 900 picture shows logical (LX, LY).
at() {
    awk -v s="$1" -v lx="$2" -v ly="$3" 'BEGIN {
        split(s, d, "x"); k = d[1] / 800 < d[2] / 900 ? d[1] / 800 : d[2] / 900
        w = int(800 * k + 0.5); h = int(900 * k + 0.5)
        printf "%d %d\n", int((d[1] - w) / 2) + lx * w / 800, int((d[2] - h) / 2) + ly * h / 900 }'
}

click() { # ID X Y
    xdotool mousemove --window "$1" "$2" "$3"
    sleep 0.15
    xdotool click 1
}

# click_until_done NAME ID X Y: clicks until the run ends by itself. A press that
# arrives during the start screen's 30-frame hover transition is dropped with
# that pass's messages, as the game does; on a loaded machine a big window's
# transition can outlast the first press.
click_until_done() {
    local name=$1 id=$2 x=$3 y=$4
    for _ in 1 2 3 4 5 6; do
        click "$id" "$x" "$y"
        finished "$name" 3 keep && return 0
    done
    finished "$name" 1
}

left() { grep -q "^{\"leave\":\"$2\"" "$work/$1.jsonl"; }
# drawn NAME PATTERN: the run's words (--texts) hold a line matching the pattern.
drawn() { grep -q "$2" "$work/$1.texts" 2> /dev/null; }
# drawn_after NAME WORD PATTERN: a line matching the pattern came on after that word.
drawn_after() { sed -n "/\"text\":\"$2\"/,\$p" "$work/$1.texts" 2> /dev/null | grep -q "$3"; }
# fighting NAME: the run's trace holds an operation's frame.
fighting() { grep -q '^{"op":' "$work/$1.jsonl"; }

# The orb the same clicks pick headless, in the unresized window.
cat > "$work/orb.txt" << 'SCRIPT'
3000ms press 400 860
3100ms release 400 860
4000ms move 400 470
4300ms press 400 470
4400ms release 400 470
SCRIPT
"$sim" --seed 1 --from OrbAppraisal --script "$work/orb.txt" --max-ms 9000 --trace "$work/orb.jsonl" > /dev/null 2>&1
orb=$(grep -o '^{"leave":"OrbAppraisal".*"skills":\[[0-9,]*\]' "$work/orb.jsonl" | grep -o '"skills".*')

if [ "$part" != session ]; then
    shape=$part
    # The start button, after a click where an unscaled window would have had it.
    start "start-$shape" --seed 1 --from StartScreen --max-ms 15000 --trace "$work/start-$shape.jsonl"
    id=$(window)
    resize "$id" "$shape"
    check "$shape: the window takes the size" test $? -eq 0
    got=$(size "$id")
    sleep 0.5
    if [ "$shape" = 1200x700 ]; then
        click "$id" 400 815 # inside the picture, but left of the button
        sleep 1.5           # a start would have ended the run by now
        check "$shape: a click off the picture's button does nothing" kill -0 "$(cat "$work/start-$shape.pid")"
        # The picture between its bars: 622 x 700 from x = 289.
        xwd -silent -id "$id" | convert xwd:- "$work/wide.png"
        mean() { convert "$work/wide.png" -crop "$1" +repage -format '%[fx:mean]' info:; }
        check "$shape: black bars left and right" test "$(mean 288x700+0+0)$(mean 288x700+912+0)" = 00
        check "$shape: the picture between them" awk -v m="$(mean 622x700+289+0)" 'BEGIN { exit !(m > 0.3) }'
    fi
    # shellcheck disable=SC2046
    click_until_done "start-$shape" "$id" $(at "$got" 400 815)
    check "$shape: the start button" left "start-$shape" StartScreen

    # The three kinds are shown first: the button takes a press once it is drawn, the
    # rows once the orbs are named on them (a press before the screen opens is lost).
    start "orb-$shape" --seed 1 --from OrbAppraisal --max-ms 90000 --trace "$work/orb-$shape.jsonl" \
        --texts "$work/orb-$shape.texts"
    id=$(window)
    resize "$id" "$shape"
    within 60 drawn "orb-$shape" '"text":"鉴 定"'
    # shellcheck disable=SC2046
    click "$id" $(at "$got" 400 860)
    within 60 drawn_after "orb-$shape" "鉴 定" '"box":\[[0-9]*,450,'
    # shellcheck disable=SC2046
    xdotool mousemove --window "$id" $(at "$got" 400 470)
    sleep 0.3
    xdotool click 1
    finished "orb-$shape" 30
    picked=$(grep -o '^{"leave":"OrbAppraisal".*"skills":\[[0-9,]*\]' "$work/orb-$shape.jsonl" | grep -o '"skills".*')
    check "$shape: the appraise button and the second orb row" test -n "$picked" -a "$picked" = "$orb"

    start "pause-$shape" --seed 1 --from PauseScreen --max-ms 15000 --trace "$work/pause-$shape.jsonl"
    id=$(window)
    resize "$id" "$shape"
    if [ "$shape" = full ]; then
        xdotool key F11
        check "F11: back from fullscreen to 800 x 900" within 30 has_size "$id" 800x900
        check "F11: back where it was" within 10 bash -c "xwininfo -id $id | grep -q 'Absolute upper-left X:  400'"
        resize "$id" full
        check "Alt+Enter: fullscreen again" test $? -eq 0
    fi
    sleep 1
    # shellcheck disable=SC2046
    click_until_done "pause-$shape" "$id" $(at "$got" 400 870)
    check "$shape: the continue button" left "pause-$shape" PauseScreen
    summary "$shape"
    exit
fi

# Focus lost mid-fight: the pause screen opens and waits.
start focus --seed 1 --from RunOperation2 --damage-base 0 --max-ms 60000 --trace "$work/focus.jsonl"
id=$(window)
xdotool windowfocus --sync "$id"
within 60 fighting focus
sleep 0.3
xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id/ { print $4 }')"
within 30 grep -q '^{"enter":"PauseScreen"' "$work/focus.jsonl"
sleep 1
finished focus 1
check "focus lost mid-fight: the pause screen opens" grep -q '^{"enter":"PauseScreen"' "$work/focus.jsonl"
check "focus lost mid-fight: it waits for the button" bash -c "! grep -q '\"leave\":\"PauseScreen\"' '$work/focus.jsonl'"

# A recorded session of operation 1's opening replays headless frame for frame.
start record --from RunOperation1 --max-frames 330 --record "$work/op1.txt" --trace "$work/recorded.jsonl"
id=$(window)
xdotool windowfocus --sync "$id"
within 60 fighting recorded
for key in Left Up Right; do
    xdotool keydown "$key"
    sleep 0.3
    xdotool keyup "$key"
done
xdotool keydown shift keydown Left
sleep 0.3
xdotool keyup Left keyup shift
sleep 1.5
xdotool keydown space # hurries the first lines
sleep 1
xdotool keyup space
finished record 30
"$sim" --replay "$work/op1.txt" --trace "$work/replayed.jsonl" > /dev/null 2>&1
check "the recording names its seed and answers" bash -c "grep -q '^#! seed [0-9]' '$work/op1.txt' && grep -qx '#! answers 1 4' '$work/op1.txt'"
check "the recorded keys moved the player" bash -c \
    "grep '^{\"op\":1,' '$work/recorded.jsonl' | grep -v -q '\"player\":\[400,700\]'"
check "replayed headless: the same frame lines" cmp -s <(grep '^{"op":' "$work/recorded.jsonl") \
    <(grep '^{"op":' "$work/replayed.jsonl")

# Closed by the player mid-fight, after a pause: the replay stops where the session did.
start closed --seed 9 --from RunOperation2 --record "$work/op2.txt" --trace "$work/closed.jsonl"
id=$(window)
xdotool windowfocus --sync "$id"
within 60 fighting closed
xdotool keydown Left
sleep 0.3
xdotool keyup Left key Escape
within 30 grep -q '"enter":"PauseScreen"' "$work/closed.jsonl"
# The pause screen's continue button takes a press once its opening is over.
for _ in 1 2 3 4 5 6 7 8; do
    click "$id" 400 870
    within 2 grep -q '"leave":"PauseScreen"' "$work/closed.jsonl" && break
done
sleep 0.3
xdotool keydown Right
sleep 0.3
xdotool keyup Right
xdotool windowclose "$id"
finished closed 5
"$sim" --replay "$work/op2.txt" --trace "$work/closed-replay.jsonl" > /dev/null 2>&1
check "closed: the recording ends with where to stop" bash -c "tail -n 2 '$work/op2.txt' | grep -q '^#! max-frames [0-9]'"
check "closed: the session paused and went on" grep -q '"leave":"PauseScreen"' "$work/closed.jsonl"
check "closed: replayed headless, the same frame lines" cmp -s <(grep '^{"op":' "$work/closed.jsonl") \
    <(grep '^{"op":' "$work/closed-replay.jsonl")

summary session
