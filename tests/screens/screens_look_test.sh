# The screens between the fights draw differently in the two looks and decide
# nothing: every trace line is the same in classic and clear, from the scenes
# (settings, faces, the dialogue box), the defeat scene, the appraisal, and the
# pause screen inside an operation. tools/trace_corpus.sh adds the results.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
replays="$YISHEN_SOURCE/tests/replays"

printf '2100ms press 400 880\n3300ms move 400 370\n3600ms press 400 370\n' > "$work/appraisal.txt"
printf '2500ms move 400 870\n2600ms press 400 870\n2700ms release 400 870\n' > "$work/pause.txt"
# Space held through the lines, so the scenes are short.
printf 'f0 down Space\n' > "$work/space.txt"

while IFS='|' read -r name options; do
    for look in classic clear; do
        # shellcheck disable=SC2086
        "$sim" --seed 3 --look "$look" $options --trace "$work/$name.$look.jsonl" > /dev/null 2> "$work/err"
        check "$name in the $look look: status 0" test $? -eq 0
    done
    check "$name: the same trace in both looks" cmp -s "$work/$name.classic.jsonl" "$work/$name.clear.jsonl"
    check "$name: the trace is not empty" test "$(wc -l < "$work/$name.clear.jsonl")" -gt 2
done <<EOF_RUNS
scene1|--from SceneOne --script $work/space.txt
scene3|--from SceneThree
scene7|--from SceneSeven --script $work/space.txt
defeat|--from DefeatScene
appraisal|--from OrbAppraisal --script $work/appraisal.txt --max-ms 8000
pause|--from PauseScreen --skills 1,2,1,0,3,1,1,0,2 --script $work/pause.txt --max-ms 6000
op2pause|--replay $replays/op2_pause.txt
EOF_RUNS

summary
