# The game's speed: a recording played back in the real window at 100, 70 and 50
# percent gives the same frame lines as headless, line for line (the frames only
# last longer on the wall clock, which the run's length shows).
set -u
bin="$YISHEN_BIN"
src="$YISHEN_SOURCE"
work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null; rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../lib/shell_check.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/virtual_display.sh"
start_virtual_display || exit 0
cd "$bin/.."
replay="$src/tests/replays/op2_pause.txt"
"$bin/yishen-sim" --replay "$replay" --max-ms 4000 --trace "$work/headless.jsonl" > /dev/null 2>&1
check "the headless run traces frames" grep -q '"op":' "$work/headless.jsonl"
for speed in 100 70 50; do
    printf '[assist]\nspeed = %s\n' "$speed" > "$work/$speed.toml"
    started=$(date +%s%N)
    "$bin/yishen-sim" --window --settings "$work/$speed.toml" --replay "$replay" --max-ms 4000 \
        --trace "$work/$speed.jsonl" > /dev/null 2>&1
    echo "at $speed %: 4 s of the game in $((($(date +%s%N) - started) / 1000000)) ms"
    check "at $speed %, the window's frame lines are the headless ones" cmp -s "$work/headless.jsonl" "$work/$speed.jsonl"
done
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
