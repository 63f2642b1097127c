#!/usr/bin/env bash
# Simulator frames per second of CPU time over the busy stretch of operation 3
# (frames 16,668 to 17,868, about 400 live bullets): the same run stopped before and
# after the stretch, ROUNDS times each in turn, and the difference of the medians.
#
# Usage: bench/sim_rate.sh [ROUNDS] [BUILD_BIN_DIR]   (default 15, build/bin)
# Pin it as the benchmarks are: taskset -c 2 bench/sim_rate.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-15}
bin=$(cd "${2:-$root/build/bin}" && pwd)
sim="$bin/yishen-sim"
[ -x "$sim" ] || { echo "$0: no simulator at $sim" >&2; exit 2; }
first=16668
last=17868

# CPU seconds (user + system) of one run to N frames, from bash's own timer.
cpu_seconds() {
    local TIMEFORMAT='%3U %3S' out
    out=$( { time "$sim" --seed 1 --damage-base 0 --from RunOperation3 --max-frames "$1" >/dev/null 2>&1; } 2>&1)
    echo "$out" | awk '{ printf "%.3f\n", $1 + $2 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

cd "$bin/.." # the simulator finds its pictures from the build directory
short=()
long=()
for ((i = 0; i < rounds; i++)); do
    short+=("$(cpu_seconds $first)")
    long+=("$(cpu_seconds $last)")
done
a=$(printf '%s\n' "${short[@]}" | median)
b=$(printf '%s\n' "${long[@]}" | median)
awk -v a="$a" -v b="$b" -v n=$((last - first)) 'BEGIN {
    printf "to frame %d: %.3f s, to frame %d: %.3f s (medians of CPU time)\n", '"$first"', a, '"$last"', b
    if (b <= a) { print "the stretch took no measurable time"; exit 1 }
    printf "operation 3, frames %d-%d: %.0f frames/s\n", '"$first"', '"$last"', n / (b - a)
}'
