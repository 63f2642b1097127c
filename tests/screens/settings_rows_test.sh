# The settings screen over a paused fight changes what is seen and heard and
# never the play: its second page's language, speed and flashes and its first
# page's look, all changed mid-fight, leave every frame line as it was with the
# screen opened and closed unchanged, and the fight goes on in the new language.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"

# Fire held; Esc pauses; F1 once the pause screen is shown; Esc closes it, Esc goes on.
script() { # KEY...: the settings screen's keys, a tenth of a second apart
    printf '0ms down Z\n1000ms down Esc\n1100ms up Esc\n2500ms settings\n'
    local at=2600 key
    for key in "$@" Esc; do
        echo "${at}ms settings-key $key"
        at=$((at + 100))
    done
    printf '5000ms down Esc\n5100ms up Esc\n'
}
script > "$work/unchanged.txt"
# Language (English), speed 90 %, flashes reduced; then the first page's look.
script Tab Right Down Left Down Down Right Tab Down Down Down Down Enter > "$work/changed.txt"
for run in unchanged changed; do
    "$sim" --seed 7 --look classic --from RunOperation2 --script "$work/$run.txt" --max-frames 900 \
        --trace "$work/$run.jsonl" --texts "$work/$run.texts" > /dev/null 2> "$work/$run.err"
    check "$run: status 0" test $? -eq 0
done
frames() { grep '"op":' "$1"; }
check "the fight ran on after the screen" test "$(frames "$work/changed.jsonl" | wc -l)" -gt 500
check "every frame line is the unchanged run's" cmp -s <(frames "$work/unchanged.jsonl") <(frames "$work/changed.jsonl")
shown() { grep -c "\"text\":\"$2\"" "$work/$1.texts"; }
for word in 'English' '90%   －  ＋' 'Reduced' 'Clear'; do
    check "the screen showed $word" test "$(shown changed "$word")" -gt 0
done
check "the fight goes on in English" python3 - "$work/changed.texts" << 'PY'
import json, re, sys
lines = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]
last = max(l["frame"] for l in lines)
late = [l["text"] for l in lines if l["frame"] >= last - 60]
sys.exit(0 if late and not any(re.search(r"[\u4e00-\u9fff]", t) for t in late) else 1)
PY

summary
