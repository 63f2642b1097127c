#!/usr/bin/env bash
# The fights in both looks. Each operation is played whole by the autopilot
# (no damage, so it is never lost); its calmest second (the fewest bullets, held
# for a second) and its densest frame go on one contact sheet, classic beside
# clear; and the contrast table is printed: every bullet colour the operation
# fires against its field, in both looks, measured from pictures taken every
# few seconds of the fight (tools/contrast). Ends with status 1 when the looks'
# traces differ or a clear-look colour's median stands out less than 3:1.
#
# Usage: tools/fight_sheet.sh OUTDIR [BUILD_BIN_DIR]   (default: build/bin)
# Writes OUTDIR/LOOK/opN-FRAME.png, OUTDIR/fight_sheet.png, OUTDIR/contrast.txt and
# OUTDIR/readme_LOOK.png (operation 4's densest frame, the README's pair).
# YISHEN_SHEET_EVERY=N samples the contrast every N frames (default 240);
# YISHEN_SHEET_FRAMES=N plays each operation for its first N frames only (a quick
# sheet, for the tests). Every bullet measured alone in the clear look's pictures
# must have a centre lighter than its rim (OUTDIR/cores.txt); status 1 if one has not.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 OUTDIR [BUILD_BIN_DIR]" >&2
    exit 2
fi
mkdir -p "$1" || exit 2
out=$(cd "$1" && pwd)
bin=$(cd "${2:-$root/build/bin}" && pwd) || exit 2
sim="$bin/yishen-sim"
contrast="$bin/yishen-contrast"
for p in "$sim" "$contrast"; do
    [ -x "$p" ] || { echo "$0: no $(basename "$p") in $bin" >&2; exit 2; }
done
every=${YISHEN_SHEET_EVERY:-240}
limit=()
[ -n "${YISHEN_SHEET_FRAMES:-}" ] && limit=(--max-frames "$YISHEN_SHEET_FRAMES")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The simulator finds the image set beside the build.
cd "$bin/.." || exit 2
font=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
status=0

tiles=()
: > "$out/cores.txt"
for n in 1 2 3 4; do
    options=(--seed 1 --from "RunOperation$n" --autopilot --damage-base 0 --bullets "${limit[@]}")
    "$sim" --look clear "${options[@]}" --trace "$work/op$n.jsonl" > /dev/null 2>&1 ||
        { echo "$0: operation $n did not run" >&2; exit 1; }
    "$contrast" --count "$work/op$n.jsonl" > "$work/op$n.counts"
    # Densest: the most bullets. Calmest: past the boss's entrance, the frame whose
    # last second held the fewest (at least one on screen).
    read -r dense dense_count <<< "$(sort -k3,3n "$work/op$n.counts" | tail -1 | awk '{print $1, $3}')"
    read -r calm calm_count <<< "$(awk '{ f[NR] = $1; s[NR] = $2; c[NR] = $3 }
        END { best = -1
              for (i = 61; i <= NR; ++i) {
                  if (s[i] < 5 || c[i] == 0) continue
                  m = 0; for (j = i - 60; j <= i; ++j) if (c[j] > m) m = c[j]
                  if (best < 0 || m < best) { best = m; at = i }
              }
              print f[at], c[at] }' "$work/op$n.counts")"
    # Operation frames only: the tutorial's lessons come between them.
    samples=$(awk -v every="$every" 'NR > 120 && NR % every == 0 { print $1 }' "$work/op$n.counts")
    for look in classic clear; do
        mkdir -p "$out/$look"
        shots=()
        for f in $calm $dense $samples; do shots+=(--shot "$f:$out/$look/op$n-$f.png"); done
        "$sim" --look "$look" "${options[@]}" --trace "$work/op$n.$look.jsonl" "${shots[@]}" > /dev/null 2>&1 ||
            { echo "$0: operation $n in the $look look failed" >&2; status=1; }
        cmp -s "$work/op$n.jsonl" "$work/op$n.$look.jsonl" ||
            { echo "$0: operation $n: the $look look's trace differs" >&2; status=1; }
        args=()
        for f in $samples; do args+=("$f:$out/$look/op$n-$f.png"); done
        "$contrast" "$work/op$n.jsonl" "${args[@]}" | sed "s/^/$n\t$look\t/" >> "$work/contrast"
        if [ "$look" = clear ]; then
            cores=()
            for f in $calm $dense $samples; do cores+=("$f:$out/$look/op$n-$f.png"); done
            "$contrast" --cores "$work/op$n.jsonl" "${cores[@]}" > "$work/cores" ||
                { echo "$0: operation $n: a bullet's centre is not lighter than its rim" >&2; status=1; }
            sed "s/^/operation $n: /" "$work/cores" >> "$out/cores.txt"
        fi
    done
    for moment in calm dense; do
        f=${!moment}
        count_var=${moment}_count
        for look in classic clear; do
            cp "$out/$look/op$n-$f.png" "$work/tile-$n-$moment-$look.png"
            tiles+=(-label "operation $n, $moment (frame $f, bullets: ${!count_var}), $look"
                "$work/tile-$n-$moment-$look.png")
        done
    done
done

montage -font "$font" -pointsize 16 -fill white "${tiles[@]}" -resize 400x450 -tile 4x \
    -geometry +6+6 -background '#202028' -title "the fights, classic and clear" "$out/fight_sheet.png" || status=1

# The README's pair: operation 4's densest frame in both looks, small. Without the
# time chunks, so that the same pictures are the same files from run to run.
for look in classic clear; do
    convert "$work/tile-4-dense-$look.png" -resize 400x450 -colors 96 -define png:exclude-chunks=date,time \
        "PNG8:$out/readme_$look.png" || status=1
done

# One row an operation's colour: both looks' median and lowest tenth.
{
    printf '%-3s %-16s %6s %8s %8s %8s %8s  %-8s %-8s\n' op colour bullets "classic" "(low)" clear "(low)" \
        "field" "field"
    awk -F'\t' '{ key = $1 "\t" $3; keys[key] = 1; med[key, $2] = $5; low[key, $2] = $6; n[key, $2] = $4
                  field[$1, $2] = $7 }
        END { for (k in keys) print k }' "$work/contrast" | sort -t$'\t' -k1,1n -k2,2 |
        while IFS=$'\t' read -r op colour; do
            c=$(awk -F'\t' -v o="$op" -v c="$colour" '$1 == o && $3 == c && $2 == "classic" { print $4, $5, $6, $7 }' "$work/contrast")
            k=$(awk -F'\t' -v o="$op" -v c="$colour" '$1 == o && $3 == c && $2 == "clear" { print $4, $5, $6, $7 }' "$work/contrast")
            read -r cn cm cl cf <<< "${c:-0 - - -}"
            read -r kn km kl kf <<< "${k:-0 - - -}"
            printf '%-3s %-16s %6s %8s %8s %8s %8s  %-8s %-8s\n' "$op" "$colour" "$kn" "$cm" "$cl" "$km" "$kl" "$cf" "$kf"
        done
} > "$out/contrast.txt"
cat "$out/contrast.txt"
grep 'cores:' "$out/cores.txt"
# Every clear-look median at 3:1 or better.
if awk 'NR > 1 && ($6 == "-" || $6 + 0 < 3) { bad = 1 } END { exit bad ? 0 : 1 }' "$out/contrast.txt"; then
    echo "$0: a clear-look colour stands out less than 3:1" >&2
    status=1
fi
echo "sheet: $out/fight_sheet.png, table: $out/contrast.txt"
exit $status
