# The fight sheet's checks, on the first stretch of every operation: in the clear
# look every bullet measured alone has a centre lighter than its rim (and in the
# classic look's flat fills the same measure finds bullets that have not, so the
# check can fail), and the contrast table keeps every colour at 3:1 or more,
# bullets leaving the boss among them.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"

YISHEN_SHEET_FRAMES=1800 bash "$YISHEN_SOURCE/tools/fight_sheet.sh" "$work/sheet" "$YISHEN_BIN" > "$work/out" 2>&1
check "the sheet: status 0" test $? -eq 0 || cat "$work/out"
check "the sheet: every operation's cores counted" test "$(grep -c 'cores:' "$work/sheet/cores.txt")" -eq 4
measured=$(awk '/cores:/ { n += $4 } END { print n + 0 }' "$work/sheet/cores.txt")
check "the sheet: hundreds of bullets measured ($measured)" test "$measured" -gt 200
check "the sheet: every one lighter at its centre" \
    bash -c "! grep -q '^operation [0-9]: frame' '$work/sheet/cores.txt'"
check "the table: bullets near the boss measured" grep -q '@boss' "$work/sheet/contrast.txt"
check "the pictures: the sheet and the README's pair" \
    test -s "$work/sheet/fight_sheet.png" -a -s "$work/sheet/readme_clear.png" -a -s "$work/sheet/readme_classic.png"

# The same measure on the classic look's flat bullets finds them wanting.
cd "$YISHEN_BIN/.." || exit 1
options=(--seed 1 --from RunOperation2 --autopilot --damage-base 0 --bullets --max-frames 1300)
"$sim" --look classic "${options[@]}" --trace "$work/op2.jsonl" --shot 1200:"$work/classic.png" > /dev/null 2>&1
"$YISHEN_BIN/yishen-contrast" --cores "$work/op2.jsonl" 1200:"$work/classic.png" > "$work/classic-cores"
check "classic: flat bullets fail the core measure" test $? -eq 1
check "classic: and are named" grep -q '^frame 1200:' "$work/classic-cores"

summary
