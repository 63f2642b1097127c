#!/usr/bin/env bash
# The pseudo-language qps (English bracketed and 40 % longer) over the screens:
# every word drawn is the catalogue's, and each stands whole on the picture
# where it rests; the frames played are those of Chinese and English.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"

# Both pages of the settings, a row lit on each (the second's explained under its rows).
printf '500ms settings\n700ms settings-key Down\n900ms settings-key Tab\n1100ms settings-key Down\n' > "$work/settings.script"
printf 'f20 down Up\nf22 up Up\nf30 down Up\nf32 up Up\n' > "$work/menu.script"
# name, then the simulator's options
runs=(
    "title|--from TitleSequence --max-frames 800"
    "start|--from StartScreen --max-frames 60 --script $work/menu.script"
    "settings|--from StartScreen --max-ms 3000 --script $work/settings.script"
    "scene1|--from SceneOne --autopilot --max-frames 1500"
    "scene3|--from SceneThree --autopilot --max-frames 1500"
    "scene5|--from SceneFive --autopilot --max-frames 1500"
    "appraisal|--skills 2,2,2,2,2,2,2,2,2 --from OrbAppraisal --autopilot --max-frames 600"
    "defeat|--from DefeatScene --autopilot --max-frames 900"
    "pause|--skills 1,2,0,1 --from PauseScreen --max-frames 60"
    "fight|--from RunOperation1 --autopilot --max-frames 2500"
)
failed=""
for look in clear classic; do
    for run in "${runs[@]}"; do
        name=${run%%|*}
        # shellcheck disable=SC2086
        "$sim" --answers "1 4" --seed 3 --lang qps --look $look ${run#*|} --texts "$work/$look-$name.jsonl" \
            > /dev/null 2> "$work/$look-$name.err" || failed+=" $look-$name"
    done
done
check "every run plays (a run that stops at its script leaves its screens unread):$failed" test -z "$failed"
check "the settings run shows the settings screen" grep -q 'F1' "$work/clear-settings.jsonl"

fit="$(dirname "${BASH_SOURCE[0]}")/../lib/words_fit.py"
check "every word drawn is the catalogue's, and rests whole on the picture" python3 "$fit" whole "$work"/*.jsonl
check "no two words drawn in one frame overlap" python3 "$fit" apart "$work"/*.jsonl

# The frames of a stretch of fight with the tutorial's lines, in each language.
for lang in zh_CN en qps; do
    "$sim" --answers "1 4" --seed 3 --lang $lang --from RunOperation1 --autopilot --max-frames 2500 \
        --trace "$work/$lang.trace" > /dev/null 2>&1
done
check "the frame lines are the same in Chinese, English and qps" \
    bash -c "cmp -s '$work/zh_CN.trace' '$work/en.trace' && cmp -s '$work/zh_CN.trace' '$work/qps.trace'"

summary pseudo
