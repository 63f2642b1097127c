# The real game's sound goes out through the device: SDL's disk driver stands in
# for a sound card and keeps what the game played, which must be the title's
# gong and music, under the ceiling. Without any device the game says so once.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
at_exit '[ -s "$work/game.pid" ] && kill "$(cat "$work/game.pid")" 2> /dev/null'

start_virtual_display || exit 0

# play SECONDS DRIVER: the game from its start for that long, its sound into out.raw.
play() {
    printf '1\n4\n' > "$work/game.in"
    (cd "$bin/.." && SDL_AUDIODRIVER=$2 SDL_DISKAUDIOFILE="$work/out.raw" exec "$bin/yishen" \
        < "$work/game.in" > "$work/game.out" 2> "$work/game.err") &
    echo $! > "$work/game.pid"
    sleep "$1"
    kill "$(cat "$work/game.pid")" 2> /dev/null
    wait "$(cat "$work/game.pid")" 2> /dev/null
    : > "$work/game.pid"
}

# The title card's gong comes a second in, with the title's music under it.
play 4 disk
check "the disk device took the sound" test -s "$work/out.raw"
stats=$(sox -t raw -e floating-point -b 32 -r 48000 -c 2 "$work/out.raw" -n stats 2>&1)
peak=$(awk '/^Pk lev dB/ {print $4}' <<< "$stats")
rms=$(awk '/^RMS lev dB/ {print $4}' <<< "$stats")
echo "through the device: peak $peak dBFS, RMS $rms dBFS"
check "something was heard (peak $peak dBFS)" awk -v p="$peak" 'BEGIN { exit !(p != "-inf" && p > -20) }'
check "no clipping (peak $peak dBFS)" awk -v p="$peak" 'BEGIN { exit !(p <= -1) }'
check "no warning with a device" bash -c "! grep -q '^yishen' '$work/game.err'"

# A device that cannot be had: one line, and the game goes on.
play 2 no-such-driver
check "no device: the game said so in one line" test "$(grep -c '^yishen: no sound' "$work/game.err")" -eq 1
check "no device: nothing else on stderr" test "$(wc -l < "$work/game.err")" -eq 1

summary
