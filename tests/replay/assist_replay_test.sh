# A kept replay names the assists it was made with (#! assist lines) and plays
# back with them: invulnerable practice decides the play, so a replay of it
# without its line no longer plays back, and a viewer's own invulnerable setting
# never reaches a replay made without it.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"

# Operation 2's last half minute as practice, firing, stepping into the fire; it
# ends won at second 360 when the player lives.
printf 'f1 down Z\nf300 down Left\nf400 up Left\nf500 down Right\nf700 up Right\n' > "$work/fire.txt"
printf '[assist]\ninvulnerable = true\nspeed = 70\nflashes = "reduced"\nfocus = "toggle"\n' > "$work/all.toml"
printf '[assist]\ninvulnerable = true\n' > "$work/invulnerable.toml"
practice() { # NAME OPTIONS...: the attempts' replays kept in $work/NAME
    local name=$1
    shift
    mkdir -p "$work/$name"
    "$sim" --from RunOperation2 --practice 330 --script "$work/fire.txt" --data "$work/$name" \
        --trace "$work/$name.jsonl" "$@" > /dev/null 2> "$work/$name.err"
}
frames() { grep '^{"op":' "$1"; }

practice assisted --settings "$work/all.toml"
kept=$(find "$work/assisted/replays" -name '*-won*.txt' | head -1)
check "invulnerable practice is won in its one attempt" test "$(find "$work/assisted/replays" -name '*.txt' | wc -l)" -eq 1
check "it was hit and lost no HP" python3 -c "
import json, sys
frames = [json.loads(l) for l in open(sys.argv[1]) if l.startswith('{\"op\":')]
hits = sum(1 for a, b in zip(frames, frames[1:]) if b['score'] <= a['score'] - 1000)
sys.exit(not (hits >= 2 and all(f['hp'] == f['maxHp'] for f in frames)))
" "$work/assisted.jsonl"
check "its replay names every assist" test "$(grep '^#! assist ' "$kept" | sort | tr '\n' '|')" = \
    "#! assist flashes reduced|#! assist focus toggle|#! assist invulnerable|#! assist speed 70|"
check "its win is an invulnerable practice record" grep -q "kind = 'invulnerable practice'" "$work/assisted/records.toml"

"$sim" --replay "$kept" --trace "$work/again.jsonl" > /dev/null 2> "$work/again.err"
check "the replay plays back as kept: status 0" test $? -eq 0
check "the replay says nothing" test ! -s "$work/again.err"
check "the replay's frame lines are the run's" cmp -s <(frames "$work/assisted.jsonl") <(frames "$work/again.jsonl")

grep -v '^#! assist invulnerable' "$kept" > "$work/stripped.txt"
"$sim" --replay "$work/stripped.txt" --trace "$work/stripped.jsonl" > /dev/null 2>&1
check "without its invulnerable line the hits cost HP" grep -q '"hp":[0-9-]*,"maxHp":300,"recoverableHp":[0-9]*,"stamina"' \
    <(frames "$work/stripped.jsonl" | grep -v '"hp":300,')

# Made without assists, watched by a player whose settings ask for invulnerability.
practice plain
plain=$(find "$work/plain/replays" -name '*-won*.txt' | head -1)
check "the plain practice's replay names no assist" bash -c "! grep -q '^#! assist' '$plain'"
"$sim" --settings "$work/invulnerable.toml" --replay "$plain" --trace "$work/plain-again.jsonl" \
    > /dev/null 2> "$work/plain-again.err"
check "a replay made without assists plays back without them" test $? -eq 0 -a ! -s "$work/plain-again.err"

sed 's/^#! assist invulnerable$/#! assist wings/' "$kept" > "$work/wings.txt"
"$sim" --replay "$work/wings.txt" > /dev/null 2> "$work/wings.err"
check "an assist this version does not know is named" grep -q "unknown assist 'wings'" "$work/wings.err"

summary
