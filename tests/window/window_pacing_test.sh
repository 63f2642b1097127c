# The real window's presents paced to the display: a recording played back in
# the window on a virtual display fights for two seconds, then waits at the
# pause screen (which redraws its strip every millisecond) until its continue
# click; every present's time is written down. The waiting screen presents no
# more often than the fight does, one picture a display frame, and still
# presents (its pointer light follows the mouse); the run's frame lines are the
# headless replay's.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
start_virtual_display || exit 0

cat > "$work/pause.txt" << 'SCRIPT'
#! seed 1
#! answers 1 4
#! from RunOperation2
#! damage-base 0
#! max-ms 9000
f120 down Esc
f122 up Esc
8000ms move 400 860
8200ms press 400 860
8300ms release 400 860
SCRIPT
cd "$bin/.." || exit 1
timeout 120 "$bin/yishen-sim" --window --replay "$work/pause.txt" --present-times "$work/presents.txt" \
    --trace "$work/window.jsonl" > /dev/null 2> "$work/window.err"
check "the window's run ends well" test $? -eq 0
"$bin/yishen-sim" --replay "$work/pause.txt" --trace "$work/headless.jsonl" > /dev/null 2>&1
check "the window's frame lines are the headless replay's" cmp -s "$work/window.jsonl" "$work/headless.jsonl"

# Presents a second over a stretch of the run's clock (ms).
rate() { awk -v a="$1" -v b="$2" '$1 >= a * 1000 && $1 < b * 1000 { n++ } END { printf "%.1f", n * 1000 / (b - a) }' "$work/presents.txt"; }
fight=$(rate 500 1900)
waiting=$(rate 4000 7800)
echo "presents a second: the fight $fight, the pause screen waiting $waiting"
check "the fight presents its sixty frames a second ($fight)" awk -v r="$fight" 'BEGIN { exit !(r >= 50 && r <= 66) }'
check "the waiting pause screen presents at most once a display frame ($waiting a second)" \
    awk -v r="$waiting" 'BEGIN { exit !(r >= 20 && r <= 66) }'

summary
