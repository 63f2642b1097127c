#!/usr/bin/env bash
# Larger text ([assist] text = 125 or 150): the clear look's dialogue and panels
# written larger and fitted to their boxes, in Chinese and English, with every
# other assist on so that the results name them all: every word rests whole on
# the picture, no two words drawn in a picture overlap, and the words no larger
# than the dialogue's are drawn taller than at 100 % (the fight's band of gauges
# and its banners keep their sizes, as does the larger print of the tally and the
# prompts' own). The frames played are the same at every size.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"

for size in 100 125 150; do
    printf '[assist]\ntext = %s\nspeed = 70\nflashes = "reduced"\nfocus = "toggle"\ninvulnerable = true\n' "$size" \
        > "$work/$size.toml"
done
# The orbs appraised, the pointer on the middle one; the pause screen's rows shown.
printf '2100ms press 400 880\n3300ms move 400 470\n' > "$work/appraisal.script"
printf '1500ms down Up\n1550ms up Up\n1800ms down Up\n1850ms up Up\n' > "$work/pause.script"
# From the start screen's menu (the opening skipped) to the practice menu.
printf '0ms down Space\nf146 up Space\nf150 down Down\nf151 up Down\nf152 down Down\nf153 up Down\nf154 down Enter\nf155 up Enter\n' \
    > "$work/practice.script"
sed 's/f154 down Enter/f154 down Down\nf155 up Down\nf156 down Down\nf157 up Down\nf158 down Enter/; s/f155 up Enter/f159 up Enter/' \
    "$work/practice.script" > "$work/records.script"
# name, then the simulator's options
runs=(
    "scene1|--from SceneOne --autopilot --max-frames 1500"
    "scene7|--from SceneSeven --autopilot --max-frames 1500"
    "appraisal|--from OrbAppraisal --script $work/appraisal.script --max-ms 4000 --skills 1,2,0,0,0,0,1,0,0"
    "pause|--from PauseScreen --script $work/pause.script --max-ms 2500 --skills 1,2,0,0,0,0,1,1,1"
    "tutorial|--from RunOperation1 --autopilot --max-frames 2500"
    "practice|--script $work/practice.script --max-frames 300"
    # A won practice, its records kept in a folder of its own (DATA), every assist named.
    "results|--practice 0 --from RunOperation1 --autopilot --max-frames 8700 --data DATA"
    # The records table, with the win above in it.
    "records|--script $work/records.script --max-frames 300 --data DATA"
)
for lang in zh_CN en; do
    for size in 100 150; do
        for run in "${runs[@]}"; do
            mkdir -p "$work/data-$lang-$size"
            options=${run#*|}
            # shellcheck disable=SC2086
            "$sim" --answers "1 4" --seed 3 --lang $lang --settings "$work/$size.toml" ${options/DATA/$work/data-$lang-$size} \
                --texts "$work/$lang-$size-${run%%|*}.jsonl" > /dev/null 2>&1
        done
    done
done

check "at 150 %, every word rests whole on the picture, none over another, each taller than at 100 %" \
    python3 - "$work" "${runs[@]%%|*}" << 'PY'
import collections, json, sys
work, names = sys.argv[1], sys.argv[2:]
faults = []
def read(path):
    return [json.loads(l) for l in open(path, encoding="utf-8")]
for lang in ("zh_CN", "en"):
    for name in names:
        large = read("%s/%s-150-%s.jsonl" % (work, lang, name))
        usual = read("%s/%s-100-%s.jsonl" % (work, lang, name))
        if name == "results":
            # The tally on, not the fight's own drawing before it (its rings' labels).
            tally = lambda lines: lines[min(i for i, l in enumerate(lines) if l["text"] in ("剩余体力值：", "Health left: ")):]
            large, usual = tally(large), tally(usual)
        where = "%s %s" % (lang, name)
        if not large:
            faults.append(where + ": no words drawn")
        inside, frames = {}, collections.defaultdict(list)
        for l in large:
            x, y, w, h = l["box"]
            if not l["text"].strip():
                continue
            inside[l["text"]] = inside.get(l["text"], False) or (x >= 0 and y >= 0 and x + w <= 800 and y + h <= 900)
            frames[l["flush"]].append(l)
        faults += ["%s: never whole on the picture: %r" % (where, t) for t, ok in inside.items() if not ok]
        # The results' last frame is drawn over the tally without clearing: all of it at once.
        if name == "results" and large:
            frames["last"] = [l for l in large if l["frame"] == large[-1]["frame"]]
        for frame, drawn in frames.items():
            drawn = [l for l in drawn if l["box"][1] + l["box"][3] > 140]
            # Each distinct word at its last place in the frame (a panel drawn twice counts once).
            last = {(l["text"], tuple(l["box"])): l for l in drawn}
            boxes = list(last.values())
            for i, a in enumerate(boxes):
                for b in boxes[i + 1:]:
                    ax, ay, aw, ah = a["box"]
                    bx, by, bw, bh = b["box"]
                    # Cells a few pixels into each other (the tally's rows) are no overlap of ink.
                    if min(ax + aw, bx + bw) - max(ax, bx) > 4 and min(ay + ah, by + bh) - max(ay, by) > 4:
                        faults.append("%s picture %s: %r over %r" % (where, frame, a["text"], b["text"]))
        # The words written at both sizes no larger than the dialogue's are the taller at
        # 150 % (by at least a fifth); the fight's band of gauges and the banners under it
        # keep their sizes.
        height = {}
        for l in usual:
            height[l["text"]] = max(height.get(l["text"], 0), l["box"][3])
        both = [l for l in large if l["text"] in height and l["text"].strip() and height[l["text"]] <= 48 and
                l["box"][1] + l["box"][3] > 140]
        small = sorted({l["text"] for l in both if l["box"][3] < height[l["text"]] * 6 // 5})
        if not both or small:
            faults.append("%s: not larger at 150 %%: %r" % (where, small[:6]))
for f in sorted(set(faults))[:40]:
    print(f)
sys.exit(1 if faults else 0)
PY

# A stretch of the story, an appraisal and a fight with its tutorial's lines at each size.
for size in 100 125 150; do
    for run in "scene1|--from SceneOne --autopilot --max-frames 1500" "${runs[2]}" "${runs[4]}"; do
        # (the assists but the text size as in the pictures above)
        # shellcheck disable=SC2086
        "$sim" --answers "1 4" --seed 3 --settings "$work/$size.toml" ${run#*|} --trace "$work/trace" \
            > /dev/null 2>&1
        cat "$work/trace" >> "$work/$size.trace"
    done
done
check "the frame lines are the same at 100, 125 and 150 %" \
    bash -c "grep -q '\"op\":' '$work/100.trace' && cmp -s '$work/100.trace' '$work/125.trace' && cmp -s '$work/100.trace' '$work/150.trace'"

summary "text size"
