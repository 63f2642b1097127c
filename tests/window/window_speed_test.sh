# The game's speed: a recording played back in the real window at 100, 70 and 50
# percent gives the same frame lines as headless, line for line, and the frames
# only last longer on the wall clock: over the fight's first two seconds the
# window runs 60.00, 42.00 and 30.00 frames a second, from the wall-clock times
# at which its frames end.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
start_virtual_display || exit 0
cd "$bin/.."
replay="$src/tests/replays/op2_pause.txt"
"$bin/yishen-sim" --replay "$replay" --max-ms 4000 --trace "$work/headless.jsonl" > /dev/null 2>&1
check "the headless run traces frames" grep -q '"op":' "$work/headless.jsonl"
for speed in 100 70 50; do
    printf '[assist]\nspeed = %s\n' "$speed" > "$work/$speed.toml"
    started=$(date +%s%N)
    # The settings after the replay, which names no speed of its own: later options override its own.
    "$bin/yishen-sim" --window --replay "$replay" --settings "$work/$speed.toml" --max-ms 4000 \
        --trace "$work/$speed.jsonl" --frame-times "$work/$speed.frames" > /dev/null 2>&1
    echo "at $speed %: 4 s of the game in $((($(date +%s%N) - started) / 1000000)) ms"
    check "at $speed %, the window's frame lines are the headless ones" cmp -s "$work/headless.jsonl" "$work/$speed.jsonl"
    # The fight's frames from 0.3 s to 2.3 s of the game's clock (it pauses at 2.5 s), each
    # ended at its wall-clock time: the rate is the median of the rates between each frame
    # and the one half the stretch later, so a frame made late by a busy machine moves nothing.
    rate=$(awk '$1 >= 300000 && $1 < 2300000 { n++; t[n] = $2 }
        END {
            k = int(n / 2); m = 0
            for (i = 1; i + k <= n; i++) r[++m] = k * 1e6 / (t[i + k] - t[i])
            if (m < 10) { print "none"; exit }
            for (i = 2; i <= m; i++) { v = r[i]; j = i - 1; while (j > 0 && r[j] > v) { r[j + 1] = r[j]; j-- } r[j + 1] = v }
            printf "%.3f", r[int((m + 1) / 2)]
        }' "$work/$speed.frames")
    echo "at $speed %: $rate frames a second"
    # 30.00 at half speed, to the hundredth; the faster rates' frames are shorter against
    # the same wake-up delays of a busy machine, so within a thousandth of their own.
    check "at $speed %, the window runs $((60 * speed / 100)) frames a second ($rate)" awk -v r="$rate" -v s="$speed" \
        'BEGIN { w = 60 * s / 100; exit !(s == 50 ? sprintf("%.2f", r) == "30.00" : r > w * 0.999 && r < w * 1.001) }'
done
summary
