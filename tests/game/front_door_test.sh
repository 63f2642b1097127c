# The front door, headless: the start menu and the pause menu driven by keys as
# a player would (the title skipped with Space held), and what each row leads to.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"

# press FRAME KEY...: each key down at FRAME and up at the next, a frame apart.
press() {
    local f=$1
    shift
    for key in "$@"; do
        echo "f$f down $key"
        echo "f$((f + 1)) up $key"
        f=$((f + 2))
    done
}
# The title skipped: Space held from the start, let go on the start screen (frame 143 on).
skip() { printf '0ms down Space\nf146 up Space\n'; }
run() { # NAME SCRIPT-TEXT OPTIONS...: a run of the whole game from its start
    local name=$1 script=$2
    shift 2
    printf '%s\n' "$script" > "$work/$name.txt"
    "$sim" --seed 7 --script "$work/$name.txt" --trace "$work/$name.jsonl" "$@" > /dev/null 2> "$work/$name.err"
    status=$?
}
entered() { grep -o '"enter":"[A-Za-z0-9]*"' "$1" | cut -d'"' -f4 | tr '\n' ' '; }
frames() { grep '^{"op":' "$1"; }

# ---- the story, however the start button is reached ---------------------------------

# The pointer onto the button and a click, as today; the menu opened and the button
# lit again from the keys, then Enter; Z and Space on the lit button. The start
# screen lasts as long in each, so the story's frames are the very same.
run click "$(skip; printf 'f150 move 400 815\nf160 press 400 815\nf161 release 400 815\n')" --max-frames 3300
run keys "$(skip; press 150 Up; press 154 Down; press 160 Enter)" --max-frames 3300
run z "$(skip; press 150 Down; press 160 Z)" --max-frames 3300
run space "$(skip; press 150 Down; press 160 Space)" --max-frames 3300
check "a click on the start button starts the story" grep -q '"enter":"SceneOne"' "$work/click.jsonl"
check "the story reaches operation 1" test "$(frames "$work/click.jsonl" | wc -l)" -gt 50
for way in keys z space; do
    check "$way: the story's frame lines are those of the click" cmp -s <(frames "$work/click.jsonl") <(frames "$work/$way.jsonl")
done
# Space held from the title is not a press on the start screen.
run held "$(printf '0ms down Space\n')" --max-frames 400
check "Space held through the title does not start the story" bash -c "! grep -q SceneOne '$work/held.jsonl'"

# ---- the rows ----------------------------------------------------------------------------

# The column reads from the top 开始手术, 练习, 录像, 纪录, 设置, 语言, 退出, the button
# below it: Up from the button is 退出, Down from the button's row is 练习.
run quit "$(skip; press 150 Up Enter)"
check "退出 ends the game with status 0" test "$status" -eq 0
check "退出 ends it from the start screen" test "$(entered "$work/quit.jsonl")" = "StartUp TitleSequence StartScreen "
run records "$(skip; press 150 Up Up Up Up Enter; press 170 Esc; press 180 Up Enter; press 200 X; press 210 Up Up Enter)" --max-frames 300
check "纪录 and 录像 open over the start screen and Esc comes back from each" \
    test "$(entered "$work/records.jsonl")" = "StartUp TitleSequence StartScreen RecordsScreen ReplayTheatre SceneOne "

# 语言: each Enter (or Right) the next language, the menu drawn in it at once; Left
# goes back; the story then starts in the language chosen.
run language "$(skip; press 150 Up Up Enter; press 170 Right; press 180 Left; press 190 Down Down Enter)" \
    --texts "$work/language.texts" --max-frames 400
drawn() { # FROM TO WANT [han]: the words first drawn from frame FROM to before TO hold WANT (and no Chinese character)
    python3 - "$work/language.texts" "$@" << 'PY'
import json, re, sys
path, start, end, want = sys.argv[1:5]
words = " ".join(l["text"] for l in map(json.loads, open(path, encoding="utf-8")) if int(start) <= l["frame"] < int(end))
sys.exit(0 if want in words and not (sys.argv[5:] == ["han"] and re.search("[\u4e00-\u9fff]", words)) else 1)
PY
}
check "语言 draws the menu in English at once" drawn 154 170 Quit han
check "Right goes on to Chinese" drawn 170 180 "退 出"
check "Left back to English" drawn 180 190 Quit han
check "the story starts in English" grep -q '"enter":"SceneOne"' "$work/language.jsonl"
check "every word of it English" drawn 210 400 "Doctor Su" han

# Practice of operation 3 from its phase at second 36: the operation row twice right,
# the start row twice right, then 开始练习.
run practice "$(skip; press 150 Down Down Enter; press 170 Up Up Up Up Up Right Right Down Down Right Right Down Down Down Enter)" --max-frames 400
check "practice of operation 3 chosen from the menu enters RunOperation3" \
    test "$(entered "$work/practice.jsonl")" = "StartUp TitleSequence StartScreen PracticeMenu RunOperation3 "
check "practice starts at the chosen phase" grep -q '"op":3,"attempt":1,"frame":[0-9]*,"strength":19440,"second":36' "$work/practice.jsonl"
# Operation 2 with 无敌 switched on: the player stands in the fire, is hit (each
# hit takes its 1000 of the score) and keeps every point of HP.
run invulnerable "$(skip; press 150 Down Down Enter; press 170 Up Up Up Up Up Right Down Down Down Right Down Down Enter)" --max-frames 1500
check "invulnerable practice enters RunOperation2" grep -q '"enter":"RunOperation2"' "$work/invulnerable.jsonl"
check "invulnerable practice: hit, and no HP lost" python3 -c "
import json, sys
frames = [json.loads(l) for l in open(sys.argv[1]) if l.startswith('{\"op\":')]
drops = sum(1 for a, b in zip(frames, frames[1:]) if b['score'] <= a['score'] - 1000)
sys.exit(not (len(frames) > 1000 and drops >= 2 and all(f['hp'] == f['maxHp'] for f in frames)))
" "$work/invulnerable.jsonl"

# ---- the pause menu -----------------------------------------------------------------------

# Esc pauses operation 2 (frame 100, at 1.7 s; the screen is there at 2.6 s): Up
# twice lights 返回标题 and Enter leaves the operation, neither won nor lost.
pauseKeys() { # MS KEY...: each key down at MS and up 20 ms later, 40 ms apart
    local ms=$1
    shift
    for key in "$@"; do
        echo "${ms}ms down $key"
        echo "$((ms + 20))ms up $key"
        ms=$((ms + 40))
    done
}
# Frames stop while it waits: Esc is let go by the clock.
pause() { printf 'f100 down Esc\n2000ms up Esc\n'; }
run leave "$(pause; pauseKeys 3000 Up Up Enter)" --from RunOperation2 --max-ms 6000
check "返回标题 leaves the operation at once" test "$(frames "$work/leave.jsonl" | wc -l)" -eq 101
check "返回标题 neither loses the attempt nor wins it" bash -c "! grep -q 'DefeatScene\|OrbAppraisal' '$work/leave.jsonl'"
check "the operation is left" grep -q '"leave":"RunOperation2"' "$work/leave.jsonl"
# Esc on the pause screen, or Enter on its strip, goes on with the fight.
for way in Esc Enter; do
    run "go$way" "$(pause; pauseKeys 3000 "$way")" --from RunOperation2 --max-ms 6000
    check "$way continues the fight" test "$(frames "$work/go$way.jsonl" | wc -l)" -gt 150
done

# ---- the appraisal without the pointer -------------------------------------------------------

# Enter presses 鉴定; Down lights the first row, Down again the second, Enter takes
# its orb: the skill a click on that row takes.
pick() { grep '"leave":"OrbAppraisal"' "$1" | grep -o '"skills":.*'; }
run orbKeys "$(pauseKeys 2100 Enter; pauseKeys 3300 Down Down Enter)" --seed 3 --from OrbAppraisal --max-ms 6000
run orbMouse "$(printf '2100ms press 400 880\n3300ms move 400 470\n3600ms press 400 470\n')" --seed 3 --from OrbAppraisal --max-ms 6000
check "the appraisal's orb is taken with the keys alone" test -n "$(pick "$work/orbKeys.jsonl")"
check "the keys take the orb the pointer takes on that row" test "$(pick "$work/orbKeys.jsonl")" = "$(pick "$work/orbMouse.jsonl")"

# ---- continue ---------------------------------------------------------------------------

# The autopilot through operation 1 and into operation 3 in one go; then again,
# stopped in the scene after operation 1 (its win kept), and 继续 (the autopilot
# takes it when offered) from there: operation 2 is played to the very frame.
mkdir -p "$work/whole" "$work/kept"
"$sim" --seed 1 --autopilot --data "$work/whole" --max-frames 25800 --trace "$work/whole.jsonl" > /dev/null 2>&1
"$sim" --seed 1 --autopilot --data "$work/kept" --max-frames 10000 > /dev/null 2>&1
check "a won operation 1 is kept as the scene after it" grep -q '^step = 2$' "$work/kept/progress.toml"
cp -r "$work/kept" "$work/afterOne"
"$sim" --seed 1 --autopilot --data "$work/kept" --max-frames 25800 --trace "$work/continued.jsonl" > /dev/null 2>&1
check "继续 goes on with the scene after operation 1" \
    test "$(entered "$work/continued.jsonl" | cut -d' ' -f1-5)" = "StartUp TitleSequence StartScreen SceneTwo OrbAppraisal"
check "continue after a won operation plays the next one as the story did" \
    cmp -s <(grep '^{"op":2' "$work/whole.jsonl") <(grep '^{"op":2' "$work/continued.jsonl")
check "operation 2 is played through" test "$(grep -c '^{"op":2' "$work/continued.jsonl")" -gt 10000
# Stopped during operation 3: 继续 starts its first attempt as the story did.
check "an operation begun is kept" grep -q '^step = 9$' "$work/kept/progress.toml"
"$sim" --seed 1 --autopilot --data "$work/kept" --max-frames 25800 --trace "$work/op3.jsonl" > /dev/null 2>&1
check "继续 starts the operation begun" grep -q '"enter":"RunOperation3","frame":25563' "$work/op3.jsonl"
# (the autopilot's keys differ from the next frame on: it came from the start screen, not a scene)
check "and its first frame is the story's" \
    cmp -s <(grep -m1 '^{"op":3' "$work/whole.jsonl") <(grep -m1 '^{"op":3' "$work/op3.jsonl")

# With progress kept the column opens on 继续, at its top: Down goes on to 练习,
# Up wraps to the button below the column, a new story.
for way in "Down:PracticeMenu" "Up:SceneOne"; do
    rm -rf "$work/menu" && cp -r "$work/kept" "$work/menu"
    run "kept${way%%:*}" "$(skip; press 150 "${way%%:*}" Enter)" --data "$work/menu" --max-frames 200
    check "继续 kept: ${way%%:*} then Enter enters ${way#*:}" \
        test "$(entered "$work/kept${way%%:*}.jsonl")" = "StartUp TitleSequence StartScreen ${way#*:} "
done

# Practice takes the kept story's skills when asked (技能, right above 开始练习), and none unless asked.
firstSkills() { grep -m1 '^{"op":1' "$1" | grep -o '"skills":\[[-0-9,]*' | cut -d'[' -f2 | cut -d, -f1-9; }
kept=$(grep '^skills' "$work/kept/progress.toml" | tr -d ' ' | cut -d'[' -f2 | cut -d, -f1-9)
for way in "with:Up Right Down" "without:"; do
    rm -rf "$work/menu" && cp -r "$work/kept" "$work/menu"
    # shellcheck disable=SC2086
    run "practice${way%%:*}" "$(skip; press 150 Down Enter; press 170 ${way#*:} Enter)" --data "$work/menu" --max-frames 300
done
check "practice with the story's skills has them ($kept)" test "$(firstSkills "$work/practicewith.jsonl")" = "$kept"
check "practice without has none" test "$(firstSkills "$work/practicewithout.jsonl")" = "0,0,0,0,0,0,0,0,0"

# Kept at the scene after operation 1, the menu offers 跳过剧情 under 继续: the
# appraisal between the scenes is played (by keys, on the clock the progress
# kept), both scenes are passed over, and operation 2 begins.
clock=$(($(grep '^clock-us' "$work/afterOne/progress.toml" | grep -o '[0-9]*') / 1000))
appraise() { for e in "2100 Enter" "3300 Down" "3340 Down" "3380 Enter"; do
    set -- $e
    echo "$((clock + $1))ms down $2"
    echo "$((clock + $1 + 20))ms up $2"
done; }
run skipScenes "$(skip; press 150 Down Enter; appraise)" --data "$work/afterOne" --max-ms $((clock + 12000))
check "跳过剧情 passes over the scenes to operation 2, the appraisal kept" \
    test "$(entered "$work/skipScenes.jsonl")" = "StartUp TitleSequence StartScreen OrbAppraisal RunOperation2 "

# A progress file that cannot be read is set aside, said in one line, and the menu offers a new story.
mkdir -p "$work/bad"
echo 'step = "nine"' > "$work/bad/progress.toml"
run bad "$(skip; press 150 Enter)" --data "$work/bad" --max-frames 200
check "a bad progress file is set aside" test -n "$(find "$work/bad" -name 'progress.toml.bad-*')"
check "and said in one line" test "$(grep -c progress.toml "$work/bad.err")" -eq 1
check "Enter then starts a new story" grep -q '"enter":"SceneOne"' "$work/bad.jsonl"
# Without --data nothing is kept.
check "without --data no progress is kept" test -z "$(find "$work" -maxdepth 1 -name 'progress.toml')"

summary
