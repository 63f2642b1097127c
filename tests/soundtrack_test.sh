# The soundtrack's short runs (the pass to the first appraisal, the recordings
# and the cue scripts): every effect and piece the game names is heard in them
# but the closing's music, which only a whole pass reaches; and the effects only
# the cue script makes land in its mix at the frames its cue list says.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/shell_check.sh"

bash "$YISHEN_SOURCE/tools/soundtrack.sh" --short "$work/st" "$YISHEN_BIN" > "$work/table" 2> "$work/err"
status=$?
check "status 1: the closing is not in the short runs (got $status)" test "$status" -eq 1
check "nothing on stderr" test ! -s "$work/err"
never=$(awk '$3 == "never" { print $2 }' "$work/table" | tr '\n' ' ')
check "only the closing's music never sounds (never: $never)" test "$never" = "Closing "
listed=$(grep -c '^effect\|^music' "$work/table")
sfx=$(sed -n '/^enum class Sfx /,/^};/p' "$YISHEN_SOURCE/src/audio/sound.h" | grep -c '^    [A-Z][A-Za-z]*,')
check "a line for every effect and the nine pieces ($listed lines, $sfx effects)" test "$listed" -eq $((sfx + 9))

# RMS in dB of the cue script's mix over 20 ms from a moment, through a band.
level() { # ms, sox effects
    local ms=$1
    shift
    # shellcheck disable=SC2068
    sox "$work/st/op3_parry.wav" -n trim "$(awk -v m="$ms" 'BEGIN { printf "%.3f", m / 1000 }')" 0.02 $@ stats 2>&1 |
        awk '/^RMS lev dB/ { print $4 }'
}

# effect | frame | the rise it makes over the 20 ms before | the band it stands out in
while IFS='|' read -r effect frame rise band; do
    row=$(awk -v e="$effect" '$1 == "effect" && $2 == e' "$work/table")
    check "$effect first sounds in op3_parry at frame $frame ($row)" \
        test "$(awk '{ print $3, $4 }' <<< "$row")" = "op3_parry $frame"
    ms=$(awk -v e="$effect" '$3 == "play" && $4 == e { print $2; exit }' "$work/st/op3_parry.cues")
    # shellcheck disable=SC2086
    before=$(level $((ms - 20)) $band) after=$(level "$ms" $band)
    check "$effect: its onset at ${ms} ms, $before → $after dB (${band:-whole band})" \
        awk -v b="$before" -v a="$after" -v r="$rise" 'BEGIN { exit !(a - b >= r) }'
done << 'EFFECTS'
ChargeFull|70|10|sinc 2000-2200
Parry|641|6|
Cross|746|3|sinc 1200-2000
AnswerMiss|1500|3|
EFFECTS

echo "$passes passed, $failures failed"
test "$failures" -eq 0
