#!/usr/bin/env bash
# What a player waits for at a launch: from starting the program to its first
# picture presented in the real window under a virtual display, the game
# (yishen-sim --window, the same start-up as yishen's) against a bare program
# that only opens a window and presents one white picture through SDL
# (yishen-bench --bare-first-present), run in turn ROUNDS times interleaved;
# prints each run's milliseconds, then the medians and their ratio.
#
# Usage: bench/first_picture.sh [ROUNDS [BUILD_BIN_DIR]]  (default 15, build/bin)
# On an idle machine, pinned: taskset -c 2,3 bench/first_picture.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-15}
. "$root/bench/common.sh"
bench_setup "${2:-$root/build/bin}"

# Microseconds since 1970, as the programs print them.
now() { local t=$EPOCHREALTIME; echo "${t/./}"; }
run_all() {
    for round in $(seq "$rounds"); do
        start=$(now)
        done_at=$("$bin/yishen-bench" --bare-first-present)
        echo "bare $((done_at - start))"
        start=$(now)
        "$bin/yishen-sim" --window --seed 1 --max-frames 0 --first-present "$work/first" > /dev/null 2>&1
        echo "game $(($(cat "$work/first") - start))"
    done
}
if [ "${YISHEN_BENCH_INSIDE:-}" = 1 ]; then
    run_all
    exit
fi
on_display "$root/bench/first_picture.sh" "$rounds" "$bin" | awk '{ printf "%s %.2f ms\n", $1, $2 / 1000 }' |
    tee "$work/runs.txt"
medians "$work/runs.txt" | awk '{ m[$1] = $2 }
    END { printf "median launch to the first picture: bare window %.1f ms, game %.1f ms (%.2fx)\n",
        m["bare"], m["game"], m["game"] / m["bare"] }'
