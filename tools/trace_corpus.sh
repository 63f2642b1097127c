#!/usr/bin/env bash
# The guard of a tidy-up or a presentation change: runs the simulator over a
# fixed corpus (the four operations from their recordings, a defeat, the title
# and start screen, every story scene, the defeat scene, the appraisal, the
# pause screen, and the autopilot through one whole pass, results included),
# each run in both looks, and writes every trace and every --shot picture into
# OUTDIR/classic and OUTDIR/clear. The traces of the two looks must be equal:
# the script names each run where they are not and ends with status 1.
#
# Usage: tools/trace_corpus.sh OUTDIR [BUILD_BIN_DIR]   (default: build/bin)
#
# Against the commit you started from, build that commit in a worktree of its own:
#   git worktree add /tmp/base BASE_COMMIT && (cd /tmp/base && tools/setup.sh play)
#   tools/trace_corpus.sh /tmp/corpus-old /tmp/base/build/bin
#   tools/trace_corpus.sh /tmp/corpus-new
#   diff -r /tmp/corpus-old /tmp/corpus-new && echo identical
# (run this script from the newer tree: the corpus must be the same on both
# sides). YISHEN_CORPUS_JOBS=N runs N simulators at once (default 4).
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
replays="$root/tests/replays"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/classic" "$out/clear" || exit 2

# The appraisal: the button, then the first row's orb (seed 3 shows VitalityUp there).
printf '2100ms press 400 880\n3300ms move 400 370\n3600ms press 400 370\n' > "$work/appraisal.txt"
# The pause screen's button, once its reveal is over.
printf '2500ms move 400 870\n2600ms press 400 870\n2700ms release 400 870\n' > "$work/pause.txt"

# One run a line: name | shot frames | simulator options. Frames picked for the
# calm and the dense moments of each run.
cat > "$work/corpus" << CORPUS
op1|60 400 1060 1450|--replay $replays/op1_opening.txt --bullets
op2|40 149 190 300 640|--replay $replays/op2_pause.txt --bullets
op3|100 420 650 761 1100 2300|--replay $replays/op3_chance.txt --bullets
op4|100 430 656 1195 1205 1500 2250|--replay $replays/op4_rescue.txt --bullets
op2_defeat|100 140 400 1500|--seed 5 --from RunOperation2 --damage-base 100000 --max-frames 2500 --bullets
title|0 40 80 120 142|--seed 1 --from TitleSequence
start|0 5|--seed 1 --from StartScreen --max-ms 3000
scene1|30 300|--seed 1 --from SceneOne
scene2|30 300|--seed 1 --from SceneTwo
scene3|30 300|--seed 1 --from SceneThree
scene4|30 300|--seed 1 --from SceneFour
scene5|30 300|--seed 1 --from SceneFive
scene6|30 150|--seed 1 --from SceneSix
scene7|30 300|--seed 1 --from SceneSeven
defeat|30 300 900|--seed 1 --from DefeatScene
appraisal|0 30 60|--seed 3 --from OrbAppraisal --script $work/appraisal.txt --max-ms 20000
pause|0|--seed 1 --skills 1,2,0,1 --from PauseScreen --script $work/pause.txt --max-ms 20000
autopilot|100 147 400 1100 4021 9530 10151 12974 28424 39700 53911|--seed 1 --autopilot --memory-report 1:$work/memory-LOOK.jsonl
CORPUS

# Runs one corpus line in one look; a failing run leaves its status and stderr beside its trace.
run_one() {
    local look=$1 line=$2 name shots options args=() f
    IFS='|' read -r name shots options <<< "$line"
    local dir="$out/$look"
    for f in $shots; do args+=(--shot "$f:$dir/$name-$f.png"); done
    # shellcheck disable=SC2086
    "$sim" ${options//LOOK/$look} --look "$look" --trace "$dir/$name.jsonl" "${args[@]}" \
        > /dev/null 2> "$work/$look-$name.err"
    local status=$?
    if [ "$status" -ne 0 ]; then
        echo "$status" > "$dir/$name.status"
        cp "$work/$look-$name.err" "$dir/$name.stderr"
        echo "$name ($look): status $status" >&2
    fi
}
export -f run_one
export sim out work

started=$(date +%s)
# The autopilot's long runs first, so the short ones fill the other slots around them.
{
    for look in classic clear; do grep '^autopilot|' "$work/corpus" | sed "s/^/$look\t/"; done
    for look in classic clear; do grep -v '^autopilot|' "$work/corpus" | sed "s/^/$look\t/"; done
} | tr '\n' '\0' | xargs -0 -P "${YISHEN_CORPUS_JOBS:-4}" -I{} \
    bash -c 'run_one "${1%%$'"'\t'"'*}" "${1#*$'"'\t'"'}"' _ {}

differ=0
while IFS='|' read -r name _; do
    if ! cmp -s "$out/classic/$name.jsonl" "$out/clear/$name.jsonl"; then
        echo "the looks' traces differ: $name" >&2
        differ=1
    fi
done < "$work/corpus"
failed=$(find "$out" -name '*.status' | wc -l)
echo "corpus in $out: $(find "$out" -name '*.jsonl' | wc -l) traces, $(find "$out" -name '*.png' | wc -l) pictures," \
    "$failed failed runs, $(($(date +%s) - started)) s"
[ "$differ" -eq 0 ] && [ "$failed" -eq 0 ]
