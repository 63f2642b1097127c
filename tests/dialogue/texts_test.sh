#!/usr/bin/env bash
# yishen-sim --texts: each string as it comes on the picture, its frame and its
# box, and whether a catalogue has it.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"

# The start screen held still: its hint once, where it is drawn.
"$sim" --answers "1 4" --from StartScreen --max-frames 30 --texts "$work/start.jsonl" > /dev/null
check "a line held on the picture is written once, with its frame and box" python3 - "$work/start.jsonl" << 'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]
hint = [l for l in lines if l["text"] == "↑ ↓ 菜单\u3000\u3000回车 开始"]
assert len(hint) == 1, hint
x, y, w, h = hint[0]["box"]
assert hint[0]["frame"] == 0 and 0 < x and x + w < 800 and 800 < y and y + h <= 900 and w > 100, hint
assert hint[0]["catalogued"], hint
PY

# A scene: the speaker and the line drawn apart, both found in the catalogue;
# a line sliding in is written at each place it stands.
"$sim" --answers "1 4" --from SceneOne --autopilot --max-frames 400 --texts "$work/scene.jsonl" > /dev/null
check "a scene's words are told and every one is the catalogue's" python3 - "$work/scene.jsonl" << 'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]
texts = {l["text"] for l in lines}
assert "小满" in texts and "苏大夫，又有染了疫病的人送来了！" in texts, sorted(texts)[:10]
assert all(l["catalogued"] for l in lines), [l for l in lines if not l["catalogued"]][:3]
slid = [l["box"][0] for l in lines if l["text"] == "小满"]
assert len(set(slid)) > 1, slid
PY

# The classic look: a Chinese line is one string, as it always was; its
# translation rows wrapped by words, each whole on the picture from its first frame.
for lang in zh_CN en; do
    "$sim" --answers "1 4" --lang $lang --look classic --from SceneOne --max-frames 60 \
        --texts "$work/classic-$lang.jsonl" > /dev/null
done
check "the classic look writes a Chinese line whole and wraps its translation" python3 - "$work" << 'PY'
import json, sys
def first_frame(lang):
    lines = [json.loads(l) for l in open("%s/classic-%s.jsonl" % (sys.argv[1], lang), encoding="utf-8")]
    return [l for l in lines if l["frame"] == min(l["frame"] for l in lines)]
zh = first_frame("zh_CN")
assert [l["text"] for l in zh] == ["小满：苏大夫，又有染了疫病的人送来了！"], zh
en = first_frame("en")
assert len(en) >= 2 and " ".join(l["text"] for l in en).startswith("Xiaoman: Doctor Su,"), en
assert all(l["box"][0] + l["box"][2] <= 800 for l in en), en
assert len({l["box"][0] for l in en}) == 1 and len({l["box"][1] for l in en}) == len(en), en
PY

# The same run with and without --texts plays the same frames.
"$sim" --answers "1 4" --from SceneOne --autopilot --max-frames 400 --trace "$work/a.trace" > /dev/null
"$sim" --answers "1 4" --from SceneOne --autopilot --max-frames 400 --trace "$work/b.trace" \
    --texts "$work/b.jsonl" > /dev/null
check "--texts changes no trace line" cmp -s "$work/a.trace" "$work/b.trace"

summary texts
