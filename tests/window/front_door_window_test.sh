# The front door in the real window on a virtual X display, driven three ways
# from the start screen to a practice fight, its pause menu, back and out:
# the keyboard alone, the mouse alone (Space held only to pass the title), and
# a pad alone (the simulator's virtual pad, its pointer never brought out).
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
pid=""
end_at_exit pid
start_virtual_display || exit 0
command -v xdotool > /dev/null || { echo "FAIL: xdotool is missing (tools/setup.sh test installs it)"; exit 1; }

# start NAME OPTIONS...: the simulator in the real window, its trace in NAME.jsonl,
# recording as the game itself does (so a key tapped between two polls still counts).
start() {
    local name=$1
    shift
    "$sim" --window --answers "1 4" --trace "$work/$name.jsonl" --record "$work/$name.rec" "$@" \
        > /dev/null 2> "$work/$name.err" &
    pid=$!
    trace="$work/$name.jsonl"
}
# entered NAME N: polls (up to 30 s) until the trace has entered NAME N times.
entered() {
    for _ in $(seq 600); do
        [ "$(grep -c "\"enter\":\"$1\"" "$trace" 2> /dev/null)" -ge "$2" ] && return 0
        sleep 0.05
    done
    return 1
}
# frames N: polls until the fight has drawn N frames.
frames() {
    for _ in $(seq 600); do
        [ "$(grep -c '^{"op":2' "$trace" 2> /dev/null)" -ge "$1" ] && return 0
        sleep 0.05
    done
    return 1
}
# ended: polls (up to 15 s) until the game has ended; its status in $status.
ended() {
    for _ in $(seq 300); do
        if ! kill -0 "$pid" 2> /dev/null; then
            wait "$pid"
            status=$?
            pid=""
            return 0
        fi
        sleep 0.05
    done
    return 1
}
keys() { for k in "$@"; do xdotool key --delay 80 "$k"; done; }
# The order of screens every drive goes through.
want="StartUp TitleSequence StartScreen PracticeMenu RunOperation2 PauseScreen PracticeMenu StartScreen"
route() { grep -o '"enter":"[A-Za-z0-9]*"' "$trace" | cut -d'"' -f4 | tr '\n' ' ' | sed 's/ $//'; }
# The pause screen's reveal takes under a second; keys before it ends are not its own.
revealed() { sleep 2; }

# ---- the keyboard alone --------------------------------------------------------------------

start keyboard
id=$(game_window)
check "keyboard: the window appears" test -n "$id"
if [ -n "$id" ]; then
    xdotool windowfocus --sync "$id"
    xdotool keydown space
    entered StartScreen 1
    xdotool keyup space
    keys Down Down Return                   # the button, then 练习 below it
    check "keyboard: 练习 opens the practice menu" entered PracticeMenu 1
    keys Up Up Up Up Up Right Down Down Down Down Down Return # operation 2, 开始练习
    check "keyboard: 开始练习 starts operation 2" entered RunOperation2 1
    frames 60
    keys Escape
    check "keyboard: Esc pauses" entered PauseScreen 1
    revealed
    keys Up Up Up Return                    # 返回练习
    check "keyboard: 返回练习 leaves the fight for the practice menu" entered PracticeMenu 2
    keys Escape
    check "keyboard: Esc goes back to the start screen" entered StartScreen 2
    keys Up Return                          # 退出, just above the button
    check "keyboard: 退出 ends the game" ended
    check "keyboard: with status 0" test "${status:-1}" -eq 0
    check "keyboard: the screens in order ($(route))" test "$(route)" = "$want"
fi

# ---- the mouse alone ------------------------------------------------------------------------

start mouse
id=$(game_window)
check "mouse: the window appears" test -n "$id"
if [ -n "$id" ]; then
    xdotool windowfocus --sync "$id"
    xdotool keydown space
    entered StartScreen 1
    xdotool keyup space
    click() { xdotool mousemove --window "$id" "$1" "$2" click 1; }
    # Onto the start button and off again: the menu shows above it.
    xdotool mousemove --window "$id" 400 815
    sleep 0.3
    xdotool mousemove --window "$id" 400 640
    sleep 0.3
    click 400 499                           # 练习
    check "mouse: 练习 opens the practice menu" entered PracticeMenu 1
    click 620 300                           # the operation's right half: operation 2
    click 400 640                           # 开始练习
    check "mouse: 开始练习 starts operation 2" entered RunOperation2 1
    frames 60
    xdotool mousemove --window "$id" 400 400 mousedown 1 # the left button pauses
    sleep 0.1
    xdotool mouseup 1
    check "mouse: a click pauses" entered PauseScreen 1
    revealed
    click 670 690                           # 返回练习
    check "mouse: 返回练习 leaves the fight for the practice menu" entered PracticeMenu 2
    click 400 710                           # 返 回
    check "mouse: 返回 goes back to the start screen" entered StartScreen 2
    xdotool mousemove --window "$id" 400 815
    sleep 0.3
    xdotool mousemove --window "$id" 400 640
    sleep 0.3
    click 400 729                           # 退出
    check "mouse: 退出 ends the game" ended
    check "mouse: with status 0" test "${status:-1}" -eq 0
    check "mouse: the screens in order ($(route))" test "$(route)" = "$want"
fi

# ---- a pad alone ------------------------------------------------------------------------------

# The virtual pad fed through a pipe as the trace shows each screen: Y held
# through the title, then the d-pad, A, B and Start, each pressed and let go.
mkfifo "$work/pad.pipe"
start pad --test-pad-live "$work/pad.pipe"
exec 7> "$work/pad.pipe"
# The game gone (退出), the pipe has no reader: a line written then is lost, not fatal.
trap '' PIPE
padHolds() { echo "test-pad $*" >&7 2> /dev/null; }
taps() { for b in "$@"; do padHolds "$b"; sleep 0.08; padHolds; sleep 0.08; done; }
# A screen just entered has not looked at the pad yet: what it holds then is not pressed.
settled() { entered "$@" && sleep 0.3; }
padHolds y
id=$(game_window)
check "pad: the window appears" test -n "$id"
if [ -n "$id" ]; then
    settled StartScreen 1
    padHolds
    taps down down a                         # the button's row, then 练习 below it
    check "pad: 练习 opens the practice menu" settled PracticeMenu 1
    taps up up up up up right down down down down down a # operation 2, 开始练习
    check "pad: 开始练习 starts operation 2" entered RunOperation2 1
    frames 60
    taps start
    check "pad: Start pauses" entered PauseScreen 1
    revealed
    taps up up up a                          # 返回练习
    check "pad: 返回练习 leaves the fight for the practice menu" settled PracticeMenu 2
    taps b
    check "pad: B goes back to the start screen" settled StartScreen 2
    taps up a                                # 退出
    check "pad: 退出 ends the game" ended
    check "pad: with status 0" test "${status:-1}" -eq 0
    check "pad: the screens in order ($(route))" test "$(route)" = "$want"
fi
exec 7>&-
trap - PIPE

# ---- without a terminal ---------------------------------------------------------------------

# The game itself with standard input on /dev/null, as a desktop entry starts it,
# and no sound device to be had: the questions in the window; the keys choose
# difficulty 5 and a custom size a step up from 800 x 900, and start; the window
# opens anew at that size and the answers are kept for the next start. The line
# that says there is no sound shows over the picture, once, and goes.
home="$work/home"
mkdir -p "$home"
# The pointer away from where the window opens: left over a row, it would light that row.
xdotool mousemove 1270 1020
(cd "$work" && SDL_AUDIODRIVER=none-such HOME="$home" XDG_CONFIG_HOME="" XDG_DATA_HOME="" "$YISHEN_BIN/yishen" \
    < /dev/null > "$work/noterm.out" 2> "$work/noterm.err") &
pid=$!
id=$(game_window)
check "no terminal: the window opens before any question" test -n "$id"
if [ -n "$id" ]; then
    xdotool windowfocus --sync "$id"
    # 开始 lit in its cream band: the questions are there, taking keys.
    check "no terminal: the questions are shown" shows 100 790 FFF4E8
    keys Up Right Up Right Return # 难易度 one more, 自定义大小 one step, and Enter starts
    answers="$home/.config/yishen/answers.toml"
    for _ in $(seq 200); do [ -s "$answers" ] && break; sleep 0.05; done
    check "no terminal: the answers are taken in the window and kept" \
        test "$(tr '\n' ' ' < "$answers")" = "size = 5 difficulty = 5 width = 840 height = 945 "
    id=$(game_window)
    sized=""
    for _ in $(seq 100); do
        xwininfo -id "$id" 2> /dev/null | grep -q 'Width: 840$' && sized=yes && break
        sleep 0.1
        id=$(game_window)
    done
    check "no terminal: the window opens anew at the custom size" test -n "$sized"
    check "no terminal: nothing is asked in the console" test ! -s "$work/noterm.out"
    # The notice's dark plate at the top left, over the title card's white.
    check "no terminal: 'no sound' is shown over the picture" shows 24 30 '[0-4][0-9A-F]{5}'
    check "no terminal: and said once on standard error" test "$(grep -c 'no sound' "$work/noterm.err")" -eq 1
    check "no terminal: the notice goes after a while" shows 24 30 'F[0-9A-F]{5}'
    again=""
    for _ in 1 2 3 4 5; do
        sleep 0.3
        colour 24 30 | grep -qE '^F' || again=yes
    done
    check "no terminal: and does not come back" test -z "$again"
    check "no terminal: the game goes on to the title" kill -0 "$pid"
fi
kill "$pid" 2> /dev/null
wait "$pid" 2> /dev/null # it keeps its settings as it ends
pid=""

summary
