# The simulator's command-line contract: the start-up trace line, screenshots,
# console answers, scripts driving a screen, stop conditions, and refusals.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"

run() { # runs the simulator quietly; status in $status, stderr in $work/err
    "$sim" "$@" > "$work/out" 2> "$work/err"
    status=$?
}

# The start-up line for choice 3 and difficulty 1, then the frame limit ends the run.
run --answers "3 1" --max-frames 3 --trace "$work/t.jsonl"
check "answers 3 1: status 0" test "$status" -eq 0
check "answers 3 1: startup line" grep -qxF \
    '{"startup":{"difficulty":1,"damageBase":50,"window":[640,720],"scale":[0.8,0.8]}}' "$work/t.jsonl"
check "StartUp traced in and out" grep -q '^{"enter":"StartUp","frame":0}$' "$work/t.jsonl"
check "leave line carries the run's values" grep -q \
    '^{"leave":"StartUp","frame":0,"score":0,"hp":300,"maxHp":300,"maxStamina":300,"damageMultiplier":1,"recoverableFraction":0.25,"skills":\[0,0,0,0,0,0,0,0,0,0,0,0\]}$' \
    "$work/t.jsonl"

# Default answers, and a custom size taking the two words after the difficulty.
run --max-frames 1 --trace "$work/default.jsonl"
check "default answers 1 4" grep -qF '{"difficulty":4,"damageBase":200,"window":[800,900],"scale":[1,1]}' \
    "$work/default.jsonl"
run --answers "5 2 1000 900" --max-frames 1 --trace "$work/custom.jsonl"
check "custom size 1000 900" grep -qF '{"difficulty":2,"damageBase":100,"window":[1000,900],"scale":[1.25,1]}' \
    "$work/custom.jsonl"
run --answers "" --max-frames 1 --trace "$work/empty.jsonl"
check "no answers: the defaults" grep -qF '{"difficulty":5,"damageBase":250,"window":[800,900],"scale":[1,1]}' \
    "$work/empty.jsonl"

# Overrides applied after StartUp show in its leave line.
run --skills 2,0,1 --damage-base 0 --max-frames 1 --trace "$work/skills.jsonl"
check "skills after StartUp" grep -q '"leave":"StartUp".*"skills":\[2,0,1,0,0,0,0,0,0,' "$work/skills.jsonl"

# The first picture presented, as a PNG.
run --shot 0:"$work/first.png" --max-frames 1
check "shot 0 written" test -s "$work/first.png"
check "shot is a PNG" test "$(head -c 8 "$work/first.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a

# A waiting screen draws no frames: its pictures are stamped by the clock.
run --from OrbAppraisal --seed 1 --shot 100ms:"$work/early.png" --shot 4000ms:"$work/kinds.png" --max-ms 5000
check "shot by the clock written" test -s "$work/kinds.png"
check "shots 100ms and 4000ms differ (the kinds appear)" bash -c "! cmp -s '$work/early.png' '$work/kinds.png'"

# A timed script drives a waiting screen: a click on the pause screen's button resumes it.
cat > "$work/click.txt" <<'SCRIPT'
# the screen takes under a second to open
1500ms move 400 870
1600ms press 400 870   # on the button row
1700ms release 400 870
SCRIPT
run --from PauseScreen --script "$work/click.txt" --max-ms 20000 --trace "$work/pause.jsonl"
check "scripted click: status 0" test "$status" -eq 0
check "scripted click resumes the pause screen" grep -q '^{"leave":"PauseScreen"' "$work/pause.jsonl"

# With no click the clock limit ends the wait, status 0, the trace flushed.
run --from PauseScreen --max-ms 3000 --trace "$work/wait.jsonl"
check "max-ms ends a wait: status 0" test "$status" -eq 0
check "max-ms: entered, never left" bash -c "grep -q '\"enter\":\"PauseScreen\"' '$work/wait.jsonl' && ! grep -q '\"leave\":\"PauseScreen\"' '$work/wait.jsonl'"

# Frame events land when FrameCount reaches them; the run stops at the frame limit.
printf 'f5 down Left\nf10 up Left\n' > "$work/left.txt"
run --from RunOperation2 --script "$work/left.txt" --max-frames 14 --trace "$work/op.jsonl"
check "frame limit: last frame line is 13" test "$(grep -c '^{"op":' "$work/op.jsonl")" -eq 14
check "Left held from frame 5 moves the player" bash -c \
    "grep -q '\"frame\":5,.*\"player\":\[400,700\]' '$work/op.jsonl' && grep -q '\"frame\":6,.*\"player\":\[385,700\]' '$work/op.jsonl'"

# Bad arguments: one line on stderr, status 2.
for args in "--bogus" "--seed" "--seed x" "--max-frames -1" "--shot nocolon" "--shot 3:" "--shot ms:x.png" "--shot 5m:x.png" \
    "--from NoSuchRoutine" "--skills 1,a" "--window --script $work/left.txt" "stray" "--bullets=1"; do
    # shellcheck disable=SC2086
    run $args
    check "'$args' refused with status 2" test "$status" -eq 2
    check "'$args' explained in one line" test "$(wc -l < "$work/err")" -eq 1
done

# A bad script line is named by file and line number.
printf '# fine\nf1 down Z\nf2 jump Z\n' > "$work/bad.txt"
run --script "$work/bad.txt"
check "bad script: status 2" test "$status" -eq 2
check "bad script: names file and line" grep -qF "$work/bad.txt:3:" "$work/err"
printf 'soon down Z\n' > "$work/bad2.txt"
run --script "$work/bad2.txt"
check "bad time: status 2" test "$status" -eq 2
printf 'f1 down Q\n' > "$work/bad3.txt"
run --script "$work/bad3.txt"
check "unknown key: names line 1" grep -qF "bad3.txt:1:" "$work/err"
run --script "$work/missing.txt"
check "missing script: status 2" test "$status" -eq 2

# --help lists every option, one line each.
run --help
check "--help: status 0" test "$status" -eq 0
for option in --answers --seed --from --skills --damage-base --script --trace --bullets --shot \
    --max-frames --max-ms --window --help; do
    check "--help lists $option" test "$(grep -c -- "^  $option" "$work/out")" -eq 1
done

summary
