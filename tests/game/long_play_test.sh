# Long play: the autopilot through two whole passes of the main sequence in a
# simulator built with AddressSanitizer and UndefinedBehaviorSanitizer (in
# build/asan, built here and kept for the next run): no report from either, no
# leak at exit, and no more heap in use at the end of the second pass than at
# the end of the first, beyond what the glyph cache takes for text first shown
# then; and the defeat scene over and over. YISHEN_LONG_PLAY_PASSES=N plays N
# passes instead (by hand).
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
build=$(cd "$YISHEN_BIN/.." && pwd)
asan="$build/asan"
wanted=${YISHEN_LONG_PLAY_PASSES:-2}

if ! cmake -S "$YISHEN_SOURCE" -B "$asan" -DYISHEN_SANITIZE=ON -DYISHEN_TESTS=OFF -DYISHEN_BENCH=OFF \
    > "$work/configure.log" 2>&1; then
    tail -n 20 "$work/configure.log"
    echo "FAIL: the sanitizer build does not configure"
    exit 1
fi
if ! cmake --build "$asan" -j "$(nproc 2> /dev/null || echo 2)" --target yishen-sim > "$work/build.log" 2>&1; then
    grep -E -A3 "error" "$work/build.log" | head -n 40
    echo "FAIL: the sanitizer build does not build"
    exit 1
fi

# Any report ends the run with a failure status; leaks are looked for at exit.
start=$(date +%s)
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$asan/bin/yishen-sim" --autopilot --damage-base 0 --seed 1 \
    --memory-report "$wanted:$work/memory.jsonl" > /dev/null 2> "$work/err"
status=$?
seconds=$(($(date +%s) - start))
echo "autopilot, passes asked for: $wanted; $seconds s under the sanitizers, status $status"
cat "$work/memory.jsonl" 2> /dev/null

check "status 0" test "$status" -eq 0
check "no sanitizer report" bash -c \
    "! grep -E -q 'Sanitizer|runtime error|SUMMARY' '$work/err'"
if grep -E -q 'Sanitizer|runtime error|SUMMARY' "$work/err"; then head -n 60 "$work/err"; fi
check "$wanted passes played" test "$(grep -c '"pass":' "$work/memory.jsonl" 2> /dev/null)" -eq "$wanted"

# Heap in use at the end of each later pass against the first: the glyph cache
# keeps the new glyphs of a pass's text (details of skills first offered then),
# under 1 KB a pass, and the mouse queue holds a block more or less; anything
# kept per attempt or per frame would be far more than the 32 KB allowed.
first=$(grep -o '"inUse":[0-9]*' "$work/memory.jsonl" | head -n 1 | tr -dc 0-9)
for k in $(seq 2 "$wanted"); do
    later=$(grep "\"pass\":$k," "$work/memory.jsonl" | grep -o '"inUse":[0-9]*' | tr -dc 0-9)
    check "pass $k ends with no more heap than pass 1 ($first -> $later bytes)" \
        test "${later:-999999999999}" -le $((first + 32768))
done

# The defeat and rewind path, which the autopilot never needs: operation 2 with
# every hit fatal and nobody at the keys, lost and started over again and again.
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$asan/bin/yishen-sim" --seed 5 --from RunOperation2 --damage-base 100000 --max-frames 20000 \
    --trace "$work/defeats.jsonl" > /dev/null 2> "$work/defeats.err"
status=$?
attempts=$(grep -o '"attempt":[0-9]*' "$work/defeats.jsonl" | sort -u | wc -l)
echo "operation 2 lost $((attempts - 1)) times under the sanitizers, status $status"
check "defeats: status 0" test "$status" -eq 0
check "defeats: no sanitizer report" bash -c "! grep -E -q 'Sanitizer|runtime error|SUMMARY' '$work/defeats.err'"
if grep -E -q 'Sanitizer|runtime error|SUMMARY' "$work/defeats.err"; then head -n 60 "$work/defeats.err"; fi
check "defeats: lost at least five times" test "$attempts" -ge 6

summary
