# Every signal that ends the game ends it through its save, as the close button
# does: SIGHUP (the terminal closed), SIGTERM and SIGINT each after the window
# was resized and moved, the new size and place in the settings file, the
# status the signal's own. At the console's questions, before any window, a
# stop ends the game at once.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
# Job control: without it a background job starts with SIGINT ignored, and keeps it so.
set -m
game_pid=""
at_exit '[ -n "$game_pid" ] && kill -9 "$game_pid" 2> /dev/null'
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
settings="$work/config/yishen/settings.toml"

start_virtual_display || exit 0

ended() { # waits up to 10 s for the game to end, then ends it; its status in $status
    for _ in $(seq 200); do
        kill -0 "$game_pid" 2> /dev/null || break
        sleep 0.05
    done
    kill -9 "$game_pid" 2> /dev/null
    wait "$game_pid" 2> /dev/null
    status=$?
    game_pid=""
}

printf '1\n4\n' > "$work/answers"
n=0
for signal in HUP TERM INT; do
    n=$((n + 1))
    width=$((560 + 40 * n)) height=$((630 + 45 * n)) x=$((20 * n)) y=$((30 * n))
    "$bin/yishen" --practice 2 < "$work/answers" > /dev/null 2> "$work/$signal.err" &
    game_pid=$!
    id=$(game_window)
    check "$signal: the window opens" test -n "$id"
    [ -n "$id" ] || { kill -9 "$game_pid"; ended; continue; }
    xdotool windowsize "$id" "$width" "$height" windowmove "$id" "$x" "$y"
    # The game has heard both once the file would hold them at its next save; a moment for the events.
    for _ in $(seq 40); do
        xwininfo -id "$id" | grep -q "Width: $width" && break
        sleep 0.05
    done
    sleep 0.5
    kill -"$signal" "$game_pid"
    ended
    number=$(kill -l "$signal")
    check "$signal: ends with the signal's status ($status)" test "$status" -eq $((128 + number))
    check "$signal: the size and place are saved" bash -c \
        "grep -qxF 'width = $width' '$settings' && grep -qxF 'height = $height' '$settings' &&
         grep -qxF 'position = [$x, $y]' '$settings'"
done

# At the first question, waiting on a pipe that never answers: ended at once, nothing written.
rm -rf "$work/config"
mkfifo "$work/never"
exec 7<> "$work/never"
"$bin/yishen" < "$work/never" > "$work/asks" 2>&1 &
game_pid=$!
for _ in $(seq 100); do
    grep -q '选择分辨率' "$work/asks" 2> /dev/null && break
    sleep 0.05
done
kill -TERM "$game_pid"
ended
exec 7>&-
check "at a console question SIGTERM ends the game at once ($status)" test "$status" -eq 143
check "and nothing is saved" test ! -e "$settings"

summary
