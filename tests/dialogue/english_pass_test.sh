#!/usr/bin/env bash
# A whole first pass played in English and in qps, as the autopilot plays it
# (the opening watched to its end and the practice menu besides, which it never
# shows): not one string drawn holds a Chinese character, every word rests whole
# on the picture and clear of the others, and every frame line is the one the
# same pass plays in Chinese.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"

# lang|look: the traces are the same in both looks (the looks' own guard), so
# each language is played in one and both looks' words are read.
pass() {
    "$sim" --seed 1 --autopilot --lang "$1" --look "$2" --memory-report "1:$work/$1.memory" \
        --trace "$work/$1.trace" --texts "$work/$1.jsonl" > /dev/null 2> "$work/$1.err"
}
pass zh_CN classic &
pass en clear &
pass qps classic &
"$sim" --seed 1 --lang en --from TitleSequence --texts "$work/title.jsonl" > /dev/null 2>&1 &
# The practice menu, which the story's pass never opens (as the front door's test reaches it).
printf '0ms down Space\nf146 up Space\nf150 down Down\nf151 up Down\nf152 down Down\nf153 up Down\nf154 down Enter\nf155 up Enter\n' \
    > "$work/practice.txt"
"$sim" --seed 1 --lang en --script "$work/practice.txt" --max-frames 200 --texts "$work/practice.jsonl" \
    > /dev/null 2>&1 &
wait

check "each pass played to its end" bash -c "for l in zh_CN en qps; do [ -s '$work/'\$l.memory ] || exit 1; done"
check "no string drawn in English or qps holds a Chinese character" python3 - "$work" << 'PY'
import json, re, sys
han = re.compile("[\u3001-\u303f\u3400-\u9fff\uff00-\uffef]")
faults, drawn = [], 0
for name in ("en", "qps", "title", "practice"):
    for line in open("%s/%s.jsonl" % (sys.argv[1], name), encoding="utf-8"):
        l = json.loads(line)
        drawn += 1
        if han.search(l["text"]):
            faults.append("%s: frame %d: %r" % (name, l["frame"], l["text"]))
for f in sorted(set(faults))[:20]:
    print(f)
sys.exit(1 if faults or drawn < 1000 else 0)
PY
check "the practice menu was read" grep -q 'Start practice' "$work/practice.jsonl"
# Every screen of the pass read as a player reads it: English in the clear look, qps in the classic.
fit="$(dirname "${BASH_SOURCE[0]}")/../lib/words_fit.py"
check "every word of the English and qps passes rests whole on the picture" \
    python3 "$fit" whole "$work/en.jsonl" "$work/qps.jsonl"
check "no two words drawn in one frame of them overlap" python3 "$fit" apart "$work/en.jsonl" "$work/qps.jsonl"
check "the frame lines of the pass are the same in Chinese, English and qps" \
    bash -c "cmp '$work/zh_CN.trace' '$work/en.trace' && cmp '$work/zh_CN.trace' '$work/qps.trace'"

summary "english pass"
