# The soundtrack's short runs (the pass to the first appraisal, the recordings
# and the cue scripts): every effect and piece the game names is heard in them
# but the closing's music, which only a whole pass reaches; the effects only
# the cue script makes land in its mix at the frames its cue list says; and the
# soundtrack's figures as measured on the short pass's render hold, the meter's
# own checked against ffmpeg's ebur128 on the same file.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"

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

# One sound an event: the parried hit rings as the parry alone, without the hit's thump.
parry=$(awk '$3 == "play" && $4 == "Parry" { print $1; exit }' "$work/st/op3_parry.cues")
thumps=$(awk -v f="$parry" '$3 == "play" && $4 == "PlayerHit" && $1 >= f && $1 <= f + 20' "$work/st/op3_parry.cues" | wc -l)
check "the parry at frame $parry plays no PlayerHit with it ($thumps)" test -n "$parry" -a "$thumps" -eq 0
# The boss's fire is heard at most every sixth frame, however much it fires.
gap=$(awk '$3 == "play" && $4 == "EnemyFire" { if (last != "" && $1 - last < m) m = $1 - last; last = $1 } BEGIN { m = 1e9 }
           END { print m }' "$work/st/pass.cues")
check "the boss's fire at least 6 frames apart (the least gap: $gap)" test "$gap" -ge 6

# The figures (yishen-soundcheck's tables, after the list of first cues).
between() { # value, low, high
    awk -v v="$1" -v a="$2" -v b="$3" 'BEGIN { exit !(v != "" && v >= a && v <= b) }'
}
while read -r name loop _ lufs _ _ peak low _ lr _; do
    case $name in Operation*) least=90 ;; *) least=45 ;; esac
    check "$name: $loop s before it repeats (at least $least)" between "$loop" "$least" 1000
    check "$name: a true peak of $peak dBTP (at most -1)" between "$peak" -100 -1
    check "$name: $low % of its energy under 60 Hz (under 35)" between "$low" 0 34.9
    check "$name: left and right correlate at $lr (a room, instruments placed: under 0.95)" between "$lr" -1 0.949
    check "$name: $lufs LUFS, between -24 and -14" between "$lufs" -24 -14
done < <(awk '$1 ~ /^(Title|Story|Operation[1-4]|Defeat|Results|Closing)$/ && NF >= 10' "$work/table")
story=$(awk '$1 == "Story" { print $4 }' "$work/table")
fight=$(awk '$1 == "Operation1" { print $4 }' "$work/table")
check "the scenes ($story LUFS) at least 2 LU under the fight ($fight LUFS)" \
    awk -v s="$story" -v f="$fight" 'BEGIN { exit !(s != "" && f != "" && s <= f - 2) }'

read -r _ _ lufs lra peak _ < <(awk '$1 == "pass"' "$work/table")
ebur=$(ffmpeg -hide_banner -nostats -i "$work/st/pass.wav" -af ebur128=peak=true -f null - 2>&1 | sed -n '/Summary/,$p')
ffI=$(awk '$1 == "I:" { print $2 }' <<< "$ebur") ffLra=$(awk '$1 == "LRA:" { print $2 }' <<< "$ebur")
ffPeak=$(awk '$1 == "Peak:" { print $2 }' <<< "$ebur")
check "the pass: $lufs LUFS integrated (-16 +- 1)" between "$lufs" -17 -15
check "the meter's integrated loudness ($lufs) is ffmpeg's ($ffI) within 0.3 LU" between "$(awk -v a="$lufs" -v b="$ffI" 'BEGIN { print a - b }')" -0.3 0.3
check "the meter's loudness range ($lra LU) is ffmpeg's ($ffLra) within 1 LU" between "$(awk -v a="$lra" -v b="$ffLra" 'BEGIN { print a - b }')" -1 1
check "the pass's true peak by ffmpeg: $ffPeak dBTP (at most -1)" between "$ffPeak" -100 -1
check "the meter's true peak ($peak) is ffmpeg's ($ffPeak) within 0.6 dB" between "$(awk -v a="$peak" -v b="$ffPeak" 'BEGIN { print a - b }')" -0.6 0.6

# Each effect's loudest 100 ms over the densest music: the player's fire heard
# over it, the events that matter clearly above it, being hit over any answer.
over() { awk -v e="$1" '$1 == e && NF == 3 { print $3 }' "$work/table"; }
loud() { awk -v e="$1" '$1 == e && NF == 3 { print $2 }' "$work/table"; }
for effect in Volley ShotHit; do
    check "$effect: $(over $effect) LU over the densest music (at least -4)" between "$(over $effect)" -4 100
done
for effect in PoolClear Cross ChargeFull AnswerMiss; do
    check "$effect: $(over $effect) LU over the densest music (clearly: at least +2)" between "$(over $effect)" 2 100
done
for effect in AnswerGreen AnswerYellow AnswerMiss; do
    check "PlayerHit ($(loud PlayerHit) LUFS) louder than $effect ($(loud $effect))" \
        awk -v h="$(loud PlayerHit)" -v a="$(loud $effect)" 'BEGIN { exit !(h != "" && a != "" && h > a) }'
done

summary
