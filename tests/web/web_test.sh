# The browser build: Debian's Emscripten builds the game's page and the
# simulator; the simulator under Node gives the Linux simulator's frame lines
# line for line; Debian's chromium, driven headless through the DevTools
# protocol, opens the published page from a sub-folder of a local server that
# sends the compressed copies (a second one holds the wasm back, to see the
# start page before it arrives), answers the question in the page's console
# panel and shows the white first picture and the title card as the simulator
# draws them; a missing data file warns as on Linux; a
# key held moves the ship in operation 1; operation 2 keeps 60 frames a second;
# the mouse lights and clicks the start screen's button and the pause screen's
# continue strip on a scaled canvas between black bars, at twice the density too;
# a pad alone and a phone's touch play the game (operation 1's lessons, won), and
# the attempt played by touch plays back in the Linux simulator to the same end;
# a kept replay plays in the page's theatre and its seek bar takes a click.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
web="$bin/../web"
server=""
held=""
end_at_exit server held

for tool in emcmake node chromium convert python3; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (tools/setup.sh test installs it)"; exit 1; }
done
[ -d "$src/node_modules/playwright-core" ] || {
    echo "FAIL: playwright-core is missing (tools/setup.sh test installs it)"
    exit 1
}

started=$(date +%s)
if ! "$src/tools/web/build.sh" "$web" "$bin/../image" > "$work/build.log" 2>&1; then
    tail -n 30 "$work/build.log"
    echo "FAIL: the web build does not build"
    exit 1
fi
echo "web build: $(($(date +%s) - started)) s"

# ---- the simulator under Node ----------------------------------------------------

# Node 20 runs this Emscripten's output only without its own fetch.
node_sim() { node --no-experimental-fetch "$web/bin/yishen-sim.js" "$@"; }
cd "$bin/.." || exit 1
for replay in op1_opening op2_pause op3_chance op4_rescue; do
    "$bin/yishen-sim" --replay "$src/tests/replays/$replay.txt" --trace "$work/$replay.linux.jsonl" > /dev/null 2>&1
    node_sim --replay "$src/tests/replays/$replay.txt" --trace "$work/$replay.web.jsonl" > /dev/null 2> "$work/$replay.err"
    check "$replay: the web simulator's frame lines are Linux's" cmp -s "$work/$replay.linux.jsonl" "$work/$replay.web.jsonl"
    check "$replay: the trace has frame lines" grep -q '"frame"' "$work/$replay.web.jsonl"
done
# The replay theatre, which leaves the watched play by a long jump in the page's build:
# a seek forth and back shows the very frames Linux shows.
printf 'f1200 down Right\nf1201 up Right\nf2000 down Left\nf2001 up Left\n1000000ms down Esc\n' > "$work/seeks.txt"
"$bin/yishen-sim" --watch "$src/tests/replays/op3_chance.txt" --script "$work/seeks.txt" --trace "$work/theatre.linux.jsonl" > /dev/null 2>&1
node_sim --watch "$src/tests/replays/op3_chance.txt" --script "$work/seeks.txt" --trace "$work/theatre.web.jsonl" > /dev/null 2>&1
check "the theatre's seeks: the web simulator's frame lines are Linux's" \
    cmp -s <(grep '^{"op"' "$work/theatre.linux.jsonl") <(grep '^{"op"' "$work/theatre.web.jsonl")
check "... after its seeks (2400 frames shown: 0-1199, 1800-1999, 1400-2399)" test "$(grep -c '^{"op"' "$work/theatre.web.jsonl")" -eq 2400

# ---- the page in chromium ---------------------------------------------------------

"$bin/yishen-sim" --answers "1 4" --shot 0:"$work/white.png" --shot 17:"$work/card.png" --max-frames 18 > /dev/null 2>&1
# The start screen reached with Space held, its button lit under the pointer, and
# the first scene after its click.
printf '0ms down Space\n7000ms up Space\n8500ms move 400 815\n10000ms press 400 815\n10030ms release 400 815\n' > "$work/start.txt"
"$bin/yishen-sim" --answers "1 4" --script "$work/start.txt" --shot 8000ms:"$work/start.png" \
    --shot 9500ms:"$work/lit.png" --shot 12000ms:"$work/scene.png" --max-ms 12100 > /dev/null 2>&1
# The practice menu reached from the start screen, set for operation 1 from its
# 61st second with hits harmless (the menu, 练习 under the button's row; up past 技能 to
# 无敌, on, 开始于 back three phases, down to 开始练习).
printf '0ms down Space\n7000ms up Space\n' > "$work/menu.txt"
for at in 9000:Down 9500:Down 10000:Enter 11500:Up 12000:Up 12500:Right 13000:Up 13500:Left 14000:Left \
    14500:Left 15000:Down 15500:Down 16000:Down; do
    printf '%sms down %s\n%sms up %s\n' "${at%%:*}" "${at#*:}" "$((${at%%:*} + 100))" "${at#*:}" >> "$work/menu.txt"
done
"$bin/yishen-sim" --answers "1 4" --script "$work/menu.txt" --shot 16500ms:"$work/practice.png" --max-ms 16600 > /dev/null 2>&1
for picture in white card start lit scene practice; do
    convert "$work/$picture.png" "rgb:$work/$picture.rgb"
done

# The published page as a host keeps it in a sub-folder of its site.
mkdir -p "$work/host/games"
ln -s "$web/site" "$work/host/games/yishen"
# The page's server on the loopback only, on a port the system picks; the held one
# answers for the wasm only once the page check writes $work/release.
/usr/bin/python3 "$src/tools/web/serve.py" "$work/host" --port 0 > "$work/server.log" 2>&1 &
server=$!
/usr/bin/python3 "$src/tools/web/serve.py" "$work/host" --port 0 --hold games/yishen/index.wasm \
    --until "$work/release" > "$work/held.log" 2>&1 &
held=$!
port=$(server_port "$work/server.log")
heldPort=$(server_port "$work/held.log")
check "the page's servers start" test -n "$port" -a -n "$heldPort"
if [ -n "$port" ] && [ -n "$heldPort" ]; then
    timeout 600 node "$src/tools/web/page_check.js" "http://127.0.0.1:$port/games/yishen/" \
        "$work/white.rgb" "$work/card.rgb" "$work/start.rgb" "$work/lit.rgb" "$work/scene.rgb" \
        "http://127.0.0.1:$heldPort/games/yishen/" "$work/release" "$work/touch.txt" "$work/practice.rgb" > "$work/page.log" 2>&1
    status=$?
    cat "$work/page.log"
    page_checks "$work/page.log"
    check "page: the checks ran" grep -q '^ok the console panel' "$work/page.log"
    # The attempt played by touch plays back in the Linux simulator to the same end: won
    # (the boss's strength past its end, as only a win leaves it).
    if [ -s "$work/touch.txt" ]; then
        "$bin/yishen-sim" --replay "$work/touch.txt" --trace "$work/touch.jsonl" > /dev/null 2>&1
        check "the attempt played by touch plays back in the Linux simulator and is won there too" \
            grep -E -q '"op":1,.*"strength":-[0-9]+,' "$work/touch.jsonl"
    fi
    # A driver that crashed or ran out of time part way leaves checks unsaid.
    check "page: the driver ran to its end and every check passed (status $status)" test "$status" -eq 0
fi

summary
