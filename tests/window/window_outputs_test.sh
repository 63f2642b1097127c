# The simulator's outputs in the real window, on a virtual X display: Ctrl+C
# (SIGINT) during a recording closes it as closing the window does, so it
# replays to its end, frame for frame; a window sized from outside beyond what
# the renderer takes is sized back and the game plays on.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
pid=""
end_at_exit pid

start_virtual_display || exit 0

# start ARGS...: the simulator in the window, in the background, with SIGINT
# heard as at a terminal (a background job's is ignored from the start).
start() {
    perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die' -- "$sim" --window "$@" > /dev/null 2> "$work/err" &
    pid=$!
}
ended() { # ended SECONDS: waits that long at most, then ends the run; the status in $status
    for _ in $(seq $(($1 * 20))); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.05
    done
    kill "$pid" 2> /dev/null
    { wait "$pid"; } 2> /dev/null
    status=$?
    pid=""
}

# Ctrl+C mid-fight while recording.
start --seed 9 --from RunOperation2 --record "$work/op2.txt" --trace "$work/recorded.jsonl"
id=$(game_window)
xdotool windowfocus --sync "$id"
xdotool keydown Left
sleep 0.3
xdotool keyup Left
sleep 0.5
kill -INT "$pid"
ended 10
check "Ctrl+C: the status of SIGINT" test "$status" -eq 130
check "Ctrl+C: the recording ends with where to stop" bash -c "tail -n 2 '$work/op2.txt' | grep -q '^#! max-frames [0-9]'"
check "Ctrl+C: the recording names the version that made it" \
    grep -qx "#! version $("$YISHEN_BIN/yishen" --version | cut -d' ' -f2)" "$work/op2.txt"
timeout 60 "$sim" --replay "$work/op2.txt" --trace "$work/replayed.jsonl" > /dev/null 2> "$work/replayed.err"
check "Ctrl+C: the recording replays to its end" test $? -eq 0
check "Ctrl+C: played by the version that made it, without a word" test ! -s "$work/replayed.err"
check "Ctrl+C: replayed headless, the same frame lines" cmp -s <(grep '^{"op":' "$work/recorded.jsonl") \
    <(grep '^{"op":' "$work/replayed.jsonl")

# Sized from outside far beyond the renderer's textures (Mesa's software path aborted in xcb).
# A frame of 16384 x 16384 takes the software renderer about a second, several on
# a loaded machine: the checks wait on the window and the trace, never on the clock.
start --seed 1 --from RunOperation2 --damage-base 0 --trace "$work/huge.jsonl"
id=$(game_window)
width() { xwininfo -id "$id" 2> /dev/null | awk '/Width:/ { print $2 }'; }
frames() { grep -c '^{"op":' "$work/huge.jsonl"; }
was=$(width)
xdotool windowsize "$id" 32767 32767
sized_back() { width=$(width) && [ -n "$width" ] && [ "$width" != "$was" ] && [ "$width" -lt 32767 ]; }
width=""
within 30 sized_back
check "a 32767 x 32767 window: sized back within the renderer's limit (now ${width:-gone})" sized_back
before=$(frames)
went_on() { [ "$(frames)" -gt "$before" ]; }
check "a 32767 x 32767 window: the fight went on at that size" within 60 went_on
xdotool windowclose "$id"
ended 60
check "a 32767 x 32767 window: closed, the run ends cleanly (status 0)" test "$status" -eq 0

summary
