# The settings screen in a real window on a virtual X display, recorded as
# the game records every attempt: a key rebound there over the pause screen
# leaves no game key held once it closes (look's X given to fire, so look gets
# Z: the ship moves again after 继续), and the screen's opening, its keys and a
# click it takes at the continue strip's place are in the recording, so its
# replay pauses once, as the game did, and reaches the very same frames; so
# does a virtual pad's button given to fire there. A kept window size the
# display cannot hold opens fitted into it.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
sim_pid=""
end_at_exit sim_pid

start_virtual_display || exit 0

keys() { # presses, each let go, a moment apart
    for key in "$@"; do
        xdotool keydown --window "$id" "$key" keyup --window "$id" "$key"
        sleep 0.15
    done
}
# The paused operation's continue strip (the bottom tenth of the 800 x 900 window).
continue_strip() { xdotool mousemove --window "$id" 400 860 click 1; }

# record NAME STEPS [OPTION...]: operation 2 in the window, recorded and traced, driven
# by STEPS (a function), then closed; the recording ends where the window did.
record() {
    trace="$work/$1.jsonl"
    "$bin/yishen-sim" --window --seed 7 --from RunOperation2 --record "$work/$1.txt" --trace "$work/$1.jsonl" \
        "${@:3}" > "$work/$1.out" 2> "$work/$1.err" &
    sim_pid=$!
    id=$(game_window)
    check "$1: the window opens" test -n "$id"
    if [ -n "$id" ]; then
        # The steps pause the fight: it must be on first (a loaded machine starts it late).
        within 60 grep -q '"op":' "$trace"
        sleep 0.5
        "$2"
        xdotool windowclose "$id" 2> /dev/null
    fi
    for _ in $(seq 200); do
        kill -0 "$sim_pid" 2> /dev/null || break
        sleep 0.05
    done
    wait "$sim_pid" 2> /dev/null
    sim_pid=""
    "$bin/yishen-sim" --replay "$work/$1.txt" --trace "$work/$1.replay.jsonl" > /dev/null 2> "$work/$1.replay.err"
    check "$1: the replay plays (status $?)" test -s "$work/$1.replay.jsonl"
}
# paused: the pause screen has opened and its opening is over (keys in it are lost).
paused() {
    within 30 grep -q '"enter":"PauseScreen"' "$trace"
    sleep 1.5
}
frames() { grep '"op":' "$1"; } # the operation's frame lines
last_x() { frames "$1" | tail -n 1 | sed 's/.*"player":\[\([0-9.]*\),.*/\1/'; }

# ---- a rebinding lets go of the game keys it moved -------------------------------------

# Esc pauses; F1; ten rows down is fire; Enter, then X (look's): look takes Z.
# Esc closes the screen, 继续 goes on, and Left held moves the ship.
rebind() {
    keys Escape
    paused
    keys F1
    sleep 0.3
    keys Down Down Down Down Down Down Down Down Down Down Return x
    sleep 0.3
    keys Escape
    sleep 0.3
    continue_strip
    sleep 0.5
    xdotool keydown --window "$id" Left
    sleep 1.2
    xdotool keyup --window "$id" Left
    sleep 0.3
}
record rebind rebind
check "rebind: the recording lets go of look's key as often as it holds it" test \
    "$(grep -c ' down X$' "$work/rebind.txt")" -eq "$(grep -c ' up X$' "$work/rebind.txt")"
check "rebind: the settings screen's opening and keys are recorded" bash -c \
    "grep -q ' settings$' '$work/rebind.txt' && grep -q ' settings-key X$' '$work/rebind.txt'"
x=$(last_x "$work/rebind.jsonl")
check "rebind: Left held after 继续 moves the ship (x $x, from 400)" awk -v x="$x" 'BEGIN { exit !(x < 300) }'
check "rebind: the replay reaches the game's very frames" cmp -s <(frames "$work/rebind.jsonl") \
    <(frames "$work/rebind.replay.jsonl")

# ---- what the settings screen takes is what its replay hands it -------------------------

# Esc pauses; F1; a click where the continue strip is, which the settings screen
# takes (and ignores: no row there); Esc closes it; 继续. One pause, in the replay too.
click() {
    keys Escape
    paused
    keys F1
    sleep 0.3
    continue_strip
    sleep 0.3
    keys Escape
    sleep 0.3
    continue_strip
    sleep 1
}
record click click
pauses() { grep -c '"enter":"PauseScreen"' "$1"; }
check "click: the game paused once ($(pauses "$work/click.jsonl"))" test "$(pauses "$work/click.jsonl")" -eq 1
check "click: and so does its replay ($(pauses "$work/click.replay.jsonl"))" \
    test "$(pauses "$work/click.replay.jsonl")" -eq 1
check "click: the replay reaches the game's very frames" cmp -s <(frames "$work/click.jsonl") \
    <(frames "$work/click.replay.jsonl")

# The pad's column of fire waits for a button; a virtual pad presses Y (answer's),
# which fire takes (answer gets A); Esc closes the screen, 继续. The replay's
# screen hears Y too, so its Esc closes it rather than cancelling a wait.
printf '6000ms test-pad y\n6300ms test-pad\n' > "$work/pad.script"
pad() {
    keys Escape
    paused
    keys F1
    sleep 0.3
    keys Down Down Down Down Down Down Down Down Down Down Right Right Return
    sleep 5
    keys Escape
    sleep 0.3
    continue_strip
    sleep 1
}
record pad pad --test-pad "$work/pad.script"
check "pad: the button the screen took is recorded" grep -q ' settings-pad Y$' "$work/pad.txt"
check "pad: the replay reaches the game's very frames" cmp -s <(frames "$work/pad.jsonl") \
    <(frames "$work/pad.replay.jsonl")

# ---- a kept size the displays cannot hold ---------------------------------------------

# 16384 x 16384 on this 1280 x 1024 display opens as large as it holds; 1 x 1 as the
# smallest window the game asks for (160 x 180).
size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
for kept in 16384x16384:1280x1024 1x1:160x180; do
    printf '[window]\nwidth = %s\nheight = %s\n' "${kept%%x*}" "$(echo "${kept%%:*}" | cut -dx -f2)" \
        > "$work/size.toml"
    "$bin/yishen-sim" --window --from RunOperation2 --settings "$work/size.toml" > /dev/null 2>&1 &
    sim_pid=$!
    id=$(game_window)
    shown=""
    [ -n "$id" ] && for _ in $(seq 100); do
        shown=$(size "$id")
        [ "$shown" = "${kept#*:}" ] && break
        sleep 0.05
    done
    check "a kept ${kept%%:*} window opens at ${kept#*:} ($shown)" test "$shown" = "${kept#*:}"
    check "and is drawn by a game of ordinary size ($(ps -o rss= -p "$sim_pid") KB)" \
        test "$(ps -o rss= -p "$sim_pid")" -lt 1000000
    [ -n "$id" ] && xdotool windowclose "$id" 2> /dev/null
    wait "$sim_pid" 2> /dev/null
    sim_pid=""
done

summary
