#!/usr/bin/env bash
# A contact sheet of the screens between the fights: the appraisal (kinds, the
# lit button, a hovered orb), the pause screen, the results, the story scenes
# in each setting, the defeat scene and the prologue, in both looks, at
# 800 x 900 and at 560 x 630 (the picture as a window of that size shows it).
#
# Usage: tools/screens_sheet.sh OUTDIR [BUILD_BIN_DIR]   (default: build/bin)
# Writes OUTDIR/LOOK/NAME.png and OUTDIR/sheet_LOOK_SIZE.png.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 OUTDIR [BUILD_BIN_DIR]" >&2
    exit 2
fi
out=$1
bin=$(cd "${2:-$root/build/bin}" && pwd) || exit 2
sim="$bin/yishen-sim"
[ -x "$sim" ] || { echo "$0: no simulator at $sim" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The simulator finds the image set beside the build.
cd "$bin/.." || exit 2

printf '4000ms move 400 870\n' > "$work/button.txt"
printf '4000ms move 400 870\n4500ms press 400 870\n4600ms release 400 870\n6000ms move 400 470\n' > "$work/hover.txt"

# name | stamp | simulator options
runs="appraisal_kinds|3000ms|--from OrbAppraisal --seed 1 --max-ms 3100
appraisal_button|4200ms|--from OrbAppraisal --seed 1 --script $work/button.txt --max-ms 4300
appraisal_hover|7000ms|--from OrbAppraisal --seed 3 --script $work/hover.txt --max-ms 7100
pause|3500ms|--replay $root/tests/replays/op2_pause.txt --skills 1,2,1,0,3,1,1,0,2 --max-ms 3600
results|231500ms|--from RunOperation4 --seed 1 --autopilot --damage-base 0 --max-ms 231600
prologue|17000ms|--from TitleSequence --seed 1 --max-ms 17100
scene1_clinic|200|--from SceneOne --seed 1 --max-frames 201
scene2_temple|200|--from SceneTwo --seed 1 --max-frames 201
scene3_street|120|--from SceneThree --seed 1 --max-frames 121
scene5_night|500|--from SceneFive --seed 1 --max-frames 501
scene7_prison|1700|--from SceneSeven --seed 1 --max-frames 1701
defeat_dark|300|--from DefeatScene --seed 1 --max-frames 301"

# Labels in a face fonts-noto-cjk installs (ImageMagick's own default is not there).
font=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
status=0
for look in classic clear; do
    mkdir -p "$out/$look"
    while IFS='|' read -r name stamp options; do
        # shellcheck disable=SC2086
        "$sim" --look "$look" $options --shot "$stamp:$out/$look/$name.png" > /dev/null 2> "$work/err" ||
            { echo "$0: $name ($look) failed: $(head -1 "$work/err")" >&2; status=1; }
        [ -s "$out/$look/$name.png" ] || { echo "$0: $name ($look) drew no picture" >&2; status=1; }
    done <<< "$runs"
    for size in 800x900 560x630; do
        montage -font "$font" -pointsize 14 -fill white -label '%t' "$out/$look"/*.png -resize "$size" \
            -tile 6x -geometry +6+6 -background '#202028' -title "$look look at $size" \
            "$out/sheet_${look}_$size.png" || status=1
    done
done
exit $status
