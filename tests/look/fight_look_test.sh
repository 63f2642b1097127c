# The fights draw differently in the two looks and decide nothing: every trace
# line is the same in classic and clear for a whole operation won by the
# autopilot (the victory burst included) and for the recordings (shots, a
# slash, hits, the Intensify Chance answered, a rescue window). F2 switches the
# look mid-fight and changes nothing but the pictures. Fewer flashes change
# nothing but the pictures either.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
replays="$YISHEN_SOURCE/tests/replays"
printf '[assist]\nflashes = "reduced"\n' > "$work/reduced.toml"

while IFS='|' read -r name options; do
    for look in classic clear; do
        # shellcheck disable=SC2086
        "$sim" --look "$look" $options --bullets --trace "$work/$name.$look.jsonl" > /dev/null 2> "$work/err"
        check "$name in the $look look: status 0" test $? -eq 0
    done
    check "$name: the same trace in both looks" cmp -s "$work/$name.classic.jsonl" "$work/$name.clear.jsonl"
    # shellcheck disable=SC2086
    "$sim" --look clear --settings "$work/reduced.toml" $options --bullets --trace "$work/$name.reduced.jsonl" \
        > /dev/null 2> "$work/err"
    check "$name: the same trace with fewer flashes" cmp -s "$work/$name.clear.jsonl" "$work/$name.reduced.jsonl"
    check "$name: the trace has frames" test "$(grep -c '^{"op":' "$work/$name.clear.jsonl")" -gt 500
done << EOF_RUNS
op1_whole|--seed 2 --from RunOperation1 --autopilot
op3_chance|--replay $replays/op3_chance.txt
op4_rescue|--replay $replays/op4_rescue.txt
EOF_RUNS

check "op1_whole: the operation is won" grep -q '"leave":"RunOperation1"' "$work/op1_whole.clear.jsonl"
check "op4_rescue: the rescue window opens" grep -q '"enter":"RescueWindow"' "$work/op4_rescue.clear.jsonl"

# F2 in the clear look: the same trace, and from then on the classic pictures.
printf 'f700 down F2\nf702 up F2\n' > "$work/f2.txt"
op1="--seed 2 --from RunOperation1 --autopilot --max-frames 1000"
# shellcheck disable=SC2086
"$sim" --look clear $op1 --script "$work/f2.txt" --trace "$work/f2.jsonl" \
    --shot 500:"$work/f2-500.png" --shot 900:"$work/f2-900.png" > /dev/null 2>&1
check "F2: status 0" test $? -eq 0
for look in classic clear; do
    # shellcheck disable=SC2086
    "$sim" --look $look $op1 --trace "$work/$look.jsonl" \
        --shot 500:"$work/$look-500.png" --shot 900:"$work/$look-900.png" > /dev/null 2>&1
done
check "F2: the same trace as without it" cmp -s "$work/f2.jsonl" "$work/clear.jsonl"
check "F2: the trace is not empty" test "$(grep -c '^{"op":' "$work/f2.jsonl")" -gt 500
check "F2: clear pictures before the switch" cmp -s "$work/f2-500.png" "$work/clear-500.png"
check "F2: classic pictures after it" cmp -s "$work/f2-900.png" "$work/classic-900.png"
check "the looks' pictures differ" bash -c "! cmp -s '$work/clear-900.png' '$work/classic-900.png'"

summary
