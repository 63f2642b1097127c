# What the real game keeps, in a real window on a virtual X display:
# yishen --practice 2 played with keys through the X server, every finished
# attempt kept as a replay that the simulator plays back to the very frame the
# attempt was lost in, yishen --replays listing them and yishen --watch playing
# one in a window, and the settings file written as the window is closed; the
# F1 screen over the pause screen used from the keyboard, fullscreen and a key
# changed there and saved at once; a window kept partly off the display opens wholly on it.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
game_pid=""
end_at_exit game_pid
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
replays="$work/data/yishen/replays"

start_virtual_display || exit 0

# ---- practice: two attempts lost, each kept ----------------------------------------

# Fire bound to J as well as Z, in the settings file: the replays hear Z.
mkdir -p "$work/config/yishen"
printf '[keys]\nfire = ["Z", "J"]\n' > "$work/config/yishen/settings.toml"
# Difficulty 1000000: the first hit ends an attempt.
printf '1\n1000000\n' > "$work/answers"
"$bin/yishen" --practice 2 < "$work/answers" > "$work/game.out" 2> "$work/game.err" &
game_pid=$!
id=$(game_window)
check "the practice window opens" test -n "$id"
# Moves and shots through the X server, so the replays have input to get right.
if [ -n "$id" ]; then
    xdotool keydown --window "$id" Left
    sleep 0.4
    xdotool keyup --window "$id" Left keydown --window "$id" j
    sleep 0.6
    xdotool keyup --window "$id" j keydown --window "$id" Right
    sleep 0.3
    xdotool keyup --window "$id" Right
fi
for _ in $(seq 1200); do # two lost attempts: about 45 s of play on the paced clock
    [ "$(ls "$replays" 2> /dev/null | wc -l)" -ge 2 ] && break
    kill -0 "$game_pid" 2> /dev/null || break
    sleep 0.05
done
[ -n "$id" ] && xdotool windowclose "$id" 2> /dev/null
for _ in $(seq 100); do
    kill -0 "$game_pid" 2> /dev/null || break
    sleep 0.05
done
wait "$game_pid" 2> /dev/null
game_pid=""
ls "$replays" > "$work/kept" 2> /dev/null
check "both lost attempts are kept ($(wc -l < "$work/kept"))" test "$(wc -l < "$work/kept")" -ge 2
check "kept replays are named for their operation, difficulty and outcome" \
    grep -qE '^[0-9]{6}-[0-9]{8}-[0-9]{6}-op2-d1000000-lost\.txt$' "$work/kept"
check "the moves were recorded" bash -c "cat '$replays'/* | grep -q ' down Left'"
check "J, bound to fire, was heard as Z" bash -c "cat '$replays'/* | grep -q ' down Z'"
version=$("$bin/yishen" --version | cut -d' ' -f2)
check "each kept replay names the version that kept it" bash -c \
    "test \$(grep -lx '#! version $version' '$replays'/* | wc -l) -eq \$(wc -l < '$work/kept')"

for name in $(cat "$work/kept"); do
    lost=$(sed -n 's/^# yishen replay: operation 2, attempt [0-9]*, lost at frame \([0-9]*\)$/\1/p' "$replays/$name")
    "$bin/yishen-sim" --replay "$replays/$name" --trace "$work/replay.jsonl" > /dev/null 2> "$work/replay.err"
    status=$?
    check "$name plays back (status $status)" test "$status" -eq 0
    check "$name is lost again at frame $lost, as in the game" \
        grep -qxF "{\"enter\":\"DefeatScene\",\"frame\":$lost}" "$work/replay.jsonl"
done

# ---- the lists, watching, the settings --------------------------------------------

"$bin/yishen" --replays > "$work/list" 2>&1
check "--replays numbers them newest first" bash -c \
    "grep -qE '^ +1  $(tail -n 1 "$work/kept")$' '$work/list' && grep -qE '^ +2  $(tail -n 2 "$work/kept" | head -n 1)$' '$work/list'"
check "each kept replay carries its play's digests" bash -c \
    "test \$(grep -l '^#! digest 0 [0-9a-f]\{16\}$' '$replays'/* | wc -l) -eq \$(wc -l < '$work/kept')"
# The oldest, attempt 1 (a few seconds), in the theatre; Esc leaves it for the list, Esc again the game.
oldest=$(grep -c . "$work/kept")
"$bin/yishen" --watch "$oldest" > "$work/watch.out" 2> "$work/watch.err" &
game_pid=$!
id=$(game_window)
check "--watch $oldest opens the theatre in a window" test -n "$id"
sleep 2
for _ in 1 2; do
    [ -n "$id" ] && xdotool keydown --window "$id" Escape keyup --window "$id" Escape
    sleep 0.5
done
for _ in $(seq 100); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.05; done
kill "$game_pid" 2> /dev/null
wait "$game_pid"
status=$?
game_pid=""
check "... and Esc twice leaves it (status $status)" test "$status" -eq 0
"$bin/yishen" --watch 99 > /dev/null 2> "$work/watch99.err"
check "--watch 99 says what it takes" grep -q 'takes a number from yishen --replays' "$work/watch99.err"
# Never moved by hand (no window manager here): the system places it next time too.
check "the settings are written as the window closes, the binding kept" bash -c \
    "grep -qxF 'position = []' '$work/config/yishen/settings.toml' &&
     grep -qxF 'fire = [\"Z\", \"J\"]' '$work/config/yishen/settings.toml'"

# ---- the F1 screen over the pause screen, from the keyboard --------------------------

# Esc pauses the practice; F1 opens the settings; five rows down is fullscreen,
# switched with Enter; five more is fire, given J with Enter then J; Esc closes.
# Kept partly off the display (a larger display then, or one beside it): it
# opens at the nearest place wholly on this one.
sed -i 's/^position = \[\]$/position = [1000, 500]/' "$work/config/yishen/settings.toml"
printf '1\n4\n' > "$work/answers"
"$bin/yishen" --practice 1 < "$work/answers" > "$work/f1.out" 2> "$work/f1.err" &
game_pid=$!
id=$(game_window)
check "the practice window opens again" test -n "$id"
size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
corner() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x "," y }'; }
if [ -n "$id" ]; then
    for _ in $(seq 100); do [ "$(corner "$id")" = 480,124 ] && break; sleep 0.05; done
    check "a window kept at 1000,500 opens at 480,124, wholly on the display ($(corner "$id"))" test "$(corner "$id")" = 480,124
fi
keys() { # presses, each let go, a moment apart
    for key in "$@"; do
        xdotool keydown --window "$id" "$key" keyup --window "$id" "$key"
        sleep 0.15
    done
}
if [ -n "$id" ]; then
    sleep 2
    keys Escape
    sleep 1.5
    keys F1
    sleep 0.5
    before=$(size "$id")
    keys Down Down Down Down Down Return
    covers() { [ "$(size "$id")" = 1280x1024 ]; }
    within 30 covers
    check "the fullscreen row covers the display ($before, then $(size "$id"))" covers
    check "and is saved at once" within 10 grep -qxF 'fullscreen = true' "$work/config/yishen/settings.toml"
    keys Down Down Down Down Down Return j
    check "fire rebound from the keyboard, saved at once" \
        within 10 grep -qxF 'fire = ["J", "Z"]' "$work/config/yishen/settings.toml"
    [ -n "${YISHEN_SETTINGS_WINDOW_SHOT:-}" ] && xwd -silent -id "$id" | convert xwd:- "$YISHEN_SETTINGS_WINDOW_SHOT"
    keys Escape
    sleep 0.5
    xdotool windowclose "$id" 2> /dev/null
fi
for _ in $(seq 100); do
    kill -0 "$game_pid" 2> /dev/null || break
    sleep 0.05
done
wait "$game_pid" 2> /dev/null
status=$?
game_pid=""
check "the game ends after the settings screen (status $status)" test "$status" -eq 0

summary
