# The page left running as a player leaves it, in Debian's chromium (headless):
# operation 1's prompts waited at (5 s, then a minute while the tab's memory is
# watched) go on at the key within a second; the page keeps answering at a
# prompt and through a lost attempt's disc and defeat scene (web_test watches a
# win); a hidden page makes no pictures and no sound; the pause screen is drawn
# at most once a frame of the screen. Frame lines are
# web_test's: the same build.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
web="$bin/../web"
server=""
end_at_exit server

for tool in emcmake node chromium convert python3; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (tools/setup.sh test installs it)"; exit 1; }
done
[ -d "$src/node_modules/playwright-core" ] || {
    echo "FAIL: playwright-core is missing (tools/setup.sh test installs it)"
    exit 1
}
if ! "$src/tools/web/build.sh" "$web" "$bin/../image" > "$work/build.log" 2>&1; then
    tail -n 30 "$work/build.log"
    echo "FAIL: the web build does not build"
    exit 1
fi

# Operation 1's movement prompt as the simulator draws it, the first flush it waits after.
cd "$bin/.." || exit 1
"$bin/yishen-sim" --answers "1 4" --from RunOperation1 --shot 1124:"$work/prompt.png" --max-ms 30000 > /dev/null 2>&1
convert "$work/prompt.png" "rgb:$work/prompt.rgb"

/usr/bin/python3 "$src/tools/web/serve.py" "$web/site" --port 0 > "$work/server.log" 2>&1 &
server=$!
port=$(server_port "$work/server.log")
check "the page's server starts" test -n "$port"
if [ -n "$port" ]; then
    timeout 900 node "$src/tools/web/runtime_check.js" "http://127.0.0.1:$port/" "$work/prompt.rgb" > "$work/page.log" 2>&1
    status=$?
    cat "$work/page.log"
    page_checks "$work/page.log"
    check "page: the driver ran to its end and every check passed (status $status)" test "$status" -eq 0
fi

summary
