#!/usr/bin/env bash
# What a player's machine holds: the anonymous memory (RssAnon: the heap and
# every other private page written to) of the game in the real window under a
# virtual display, SECONDS into operation 3's opening burst, against a bare
# program that only presents the same 800 x 900 picture at 60 Hz through SDL
# (yishen-bench --bare-present) at the same moment, run in turn ROUNDS times;
# prints each run's megabytes, then the medians and their ratio.
#
# Usage: bench/memory.sh [SECONDS [ROUNDS [BUILD_BIN_DIR]]]  (default 10, 3, build/bin)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
rounds=${2:-3}
. "$root/bench/common.sh"
bench_setup "${3:-$root/build/bin}"

# RssAnon in kB of a command SECONDS after it starts; the command is then left to end.
anon_at() {
    "$@" > /dev/null 2>&1 &
    local pid=$!
    sleep "$seconds"
    awk '/^RssAnon:/ { print $2 }' "/proc/$pid/status"
    wait "$pid" || true
}
run_all() {
    for round in $(seq "$rounds"); do
        echo "bare $(anon_at "$bin/yishen-bench" --bare-present $((seconds + 1)))"
        echo "game $(anon_at "$bin/yishen-sim" --window --seed 1 --damage-base 0 --from RunOperation3 \
            --max-ms $(((seconds + 1) * 1000)))"
    done
}
if [ "${YISHEN_BENCH_INSIDE:-}" = 1 ]; then
    run_all
    exit
fi
on_display "$root/bench/memory.sh" "$seconds" "$rounds" "$bin" | awk '{ printf "%s %.1f MB\n", $1, $2 / 1024 }' |
    tee "$work/runs.txt"
medians "$work/runs.txt" | awk -v s="$seconds" '{ m[$1] = $2 }
    END { printf "median anonymous memory %d s in: bare present %.1f MB, game in operation 3 %.1f MB (%.2fx)\n",
        s, m["bare"], m["game"], m["game"] / m["bare"] }'
