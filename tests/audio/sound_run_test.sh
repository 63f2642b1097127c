# The simulator's sound: the frame lines are the same heard, unheard and muted;
# the rendered mix is deterministic, silent when muted, and never clips.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"

# The title, the start, the first scene and into the first operation; then a fight.
runs=("--seed 1 --autopilot --max-frames 8000" "--seed 3 --from RunOperation2 --autopilot --max-frames 4000")
for i in 0 1; do
    args=${runs[$i]}
    $sim $args --trace "$work/quiet$i.jsonl" > /dev/null 2>&1
    $sim $args --trace "$work/heard$i.jsonl" --audio "$work/heard$i.wav" > /dev/null 2>&1
    $sim $args --trace "$work/again$i.jsonl" --audio "$work/again$i.wav" > /dev/null 2>&1
    $sim $args --trace "$work/muted$i.jsonl" --audio "$work/muted$i.wav" --mute > /dev/null 2>&1
    check "run $i: a trace was written" test -s "$work/quiet$i.jsonl"
    check "run $i: the same trace with the sound rendered" cmp -s "$work/quiet$i.jsonl" "$work/heard$i.jsonl"
    check "run $i: the same trace muted" cmp -s "$work/quiet$i.jsonl" "$work/muted$i.jsonl"
    check "run $i: the same sound twice" cmp -s "$work/heard$i.wav" "$work/again$i.wav"
    peak=$(sox "$work/heard$i.wav" -n stats 2>&1 | awk '/^Pk lev dB/ {print $4}')
    check "run $i: something is heard (peak $peak dBFS)" awk -v p="$peak" 'BEGIN { exit !(p != "-inf" && p > -30) }'
    check "run $i: no clipping (peak $peak dBFS)" awk -v p="$peak" 'BEGIN { exit !(p <= -1) }'
    muted=$(sox "$work/muted$i.wav" -n stats 2>&1 | awk '/^Max level/ {print $3}')
    check "run $i: muted is silent (max $muted)" test "$muted" = 0.000000
done

# The file lasts as long as the virtual clock ran: it stops at the first poll past 5 s.
$sim --seed 1 --from SceneOne --max-ms 5000 --audio "$work/five.wav" > /dev/null 2>&1
samples=$(sox --i -s "$work/five.wav")
check "5000 virtual ms are 240000 samples and at most a frame more (got $samples)" \
    test "$samples" -ge 240000 -a "$samples" -le 241600

"$sim" --window --audio "$work/x.wav" > /dev/null 2> "$work/err"
check "--audio refuses the real window" grep -q "cannot go with --window" "$work/err"

summary
