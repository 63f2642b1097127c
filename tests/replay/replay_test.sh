# Recorded replays as regression tests: each recording in tests/replays is
# played back headless and the digest of its operation frame lines compared
# with the one stored beside it. Then the replay options, and the focus pause
# and the pad pointer's clicks as scripts drive them.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
replays="$YISHEN_SOURCE/tests/replays"

run() { # runs the simulator quietly; status in $status, stderr in $work/err
    "$sim" "$@" > "$work/out" 2> "$work/err"
    status=$?
}

frames() { grep '^{"op":' "$1"; }

# ---- the recordings ----------------------------------------------------------------

for replay in "$replays"/*.txt; do
    name=$(basename "$replay" .txt)
    read -r digest count < "$replays/$name.digest"
    run --replay "$replay" --trace "$work/$name.jsonl"
    check "$name: status 0" test "$status" -eq 0
    got=$(frames "$work/$name.jsonl" | wc -l)
    check "$name: $count frame lines (got $got)" test "$got" -eq "$count"
    check "$name: the frame lines' digest" test "$(frames "$work/$name.jsonl" | sha256sum | cut -d' ' -f1)" = "$digest"
done

# The options a recording carries can be overridden after it.
run --replay "$replays/op2_pause.txt" --max-frames 100 --trace "$work/short.jsonl"
check "a later --max-frames overrides the recording's" test "$(frames "$work/short.jsonl" | wc -l)" -eq 100
check "the recording's seed and answers hold" grep -qF '"window":[720,810]' "$work/short.jsonl"
check "a shortened replay is the start of the whole one" bash -c \
    "cmp -s <(grep '^{\"op\":' '$work/short.jsonl') <(grep '^{\"op\":' '$work/op2_pause.jsonl' | head -n 100)"

# Refusals: one line on stderr, status 2.
printf '#! seed 1\n#! colour red\nf1 down Z\n' > "$work/odd.txt"
for args in "--replay $work/odd.txt" "--replay $work/missing.txt" "--record $work/r.txt" \
    "--record $work/r.txt --window --replay $replays/op2_pause.txt"; do
    # shellcheck disable=SC2086
    run $args
    check "'$args' refused with status 2" test "$status" -eq 2
    check "'$args' explained in one line" test "$(wc -l < "$work/err")" -eq 1
done
run --replay "$work/odd.txt"
check "an unknown directive is named with its file and line" grep -qE "odd.txt:[0-9]+: unknown directive 'colour'" "$work/err"
run --help
for option in --record --replay; do
    check "--help lists $option" test "$(grep -c -- "^  $option" "$work/out")" -eq 1
done

# ---- the focus pause ------------------------------------------------------------------

# Focus lost mid-fight: the pause screen opens in that very frame, as for Esc,
# and its button (here the pad pointer's click) resumes the fight.
cat > "$work/blur.txt" << 'SCRIPT'
f30 blur
2500ms focus
2600ms pad-press 400 870
2700ms pad-release 400 870
SCRIPT
run --seed 3 --from RunOperation2 --script "$work/blur.txt" --max-frames 60 --trace "$work/blur.jsonl"
check "focus lost: the pause screen opens at frame 30" bash -c \
    "grep '\"PauseScreen\"' '$work/blur.jsonl' | grep -c '\"frame\":30' | grep -qx 2"
check "focus lost: one pause only, and the fight goes on" bash -c \
    "test \$(grep -c '\"enter\":\"PauseScreen\"' '$work/blur.jsonl') -eq 1 && grep -q '^{\"op\":2,.*\"frame\":59,' '$work/blur.jsonl'"

# Esc scripted the same way gives the same fight, frame for frame.
sed 's/^f30 blur/f30 down Esc/; s/^2500ms focus/f31 up Esc/' "$work/blur.txt" > "$work/esc.txt"
run --seed 3 --from RunOperation2 --script "$work/esc.txt" --max-frames 60 --trace "$work/esc.jsonl"
check "focus lost reads exactly as Esc held" cmp -s <(frames "$work/blur.jsonl") <(frames "$work/esc.jsonl")

# Focus back before the frame's poll: nothing happens; nor in a screen with no fight.
printf 'f30 blur\nf30 focus\n' > "$work/back.txt"
run --seed 3 --from RunOperation2 --script "$work/back.txt" --max-frames 60 --trace "$work/back.jsonl"
check "focus back at once: no pause" bash -c "! grep -q PauseScreen '$work/back.jsonl'"
run --seed 3 --from SceneOne --max-frames 400 --trace "$work/scene.jsonl"
printf 'f50 blur\nf300 focus\n' > "$work/sceneblur.txt"
run --seed 3 --from SceneOne --script "$work/sceneblur.txt" --max-frames 400 --trace "$work/sceneblur.jsonl"
check "focus lost in a story scene changes nothing" cmp -s "$work/scene.jsonl" "$work/sceneblur.jsonl"

# ---- the pad pointer's clicks ------------------------------------------------------------

# The pointer's A click never holds the left button: no pause mid-fight, where the mouse's does.
printf 'f20 pad-press 400 870\nf25 pad-release 400 870\n' > "$work/padclick.txt"
run --seed 3 --from RunOperation2 --script "$work/padclick.txt" --max-frames 40 --trace "$work/padclick.jsonl"
check "pad click mid-fight: no pause" bash -c "! grep -q PauseScreen '$work/padclick.jsonl'"
printf 'f20 press 400 870\nf25 release 400 870\n2500ms press 400 870\n2600ms release 400 870\n' \
    > "$work/mouseclick.txt"
run --seed 3 --from RunOperation2 --script "$work/mouseclick.txt" --max-frames 40 --trace "$work/mouseclick.jsonl"
check "mouse press mid-fight: the pause screen" grep -q '"enter":"PauseScreen","frame":20' "$work/mouseclick.jsonl"

# New script actions are checked like the old ones.
for line in "f1 blur now" "f1 pad-press 400" "f1 focus 1 2"; do
    printf '%s\n' "$line" > "$work/bad.txt"
    run --script "$work/bad.txt"
    check "'$line' refused, line 1 named" bash -c "test $status -eq 2 && grep -qF 'bad.txt:1:' '$work/err'"
done

# A test pad's script holds its own lines only, checked before any window opens.
for line in "f1 test-pad a lx=40000" "f1 test-pad select" "f1 test-pad-out now" "f1 down Z"; do
    printf '%s\n' "$line" > "$work/bad.txt"
    run --window --test-pad "$work/bad.txt"
    check "test pad: '$line' refused, line 1 named" bash -c "test $status -eq 2 && grep -qF 'bad.txt:1:' '$work/err'"
done
printf 'f1 test-pad a\n' > "$work/pad.txt"
run --script "$work/pad.txt"
check "test pad: its lines refused in an input script" bash -c "test $status -eq 2 && grep -qF 'pad.txt:1:' '$work/err'"
run --test-pad "$work/pad.txt"
check "test pad: refused without the window" bash -c "test $status -eq 2 && grep -qF -- '--test-pad plays in the real window' '$work/err'"

summary
