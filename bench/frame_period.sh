#!/usr/bin/env bash
# Frame periods in the real window: operation 2 played standing still (hits cost
# nothing) for SECONDS under a virtual display, every frame's end taken from the
# real clock; prints the mean period, its median and 99th percentile, and the rate.
#
# Usage: bench/frame_period.sh [SECONDS] [BUILD_BIN_DIR]   (default 60, build/bin)
# On an idle machine; pin it as the benchmarks are: taskset -c 2 bench/frame_period.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
bin=$(cd "${2:-$root/build/bin}" && pwd)
sim="$bin/yishen-sim"
[ -x "$sim" ] || { echo "$0: no simulator at $sim" >&2; exit 2; }
times=$(mktemp)
trap 'rm -f "$times"' EXIT

cd "$bin/.." # the simulator finds its pictures from the build directory
# Two seconds more for start-up, which the first second of frames below leaves out.
xvfb-run -a -s "-screen 0 1024x1000x24" "$sim" --window --seed 1 --damage-base 0 --from RunOperation2 \
    --max-ms $(((seconds + 3) * 1000)) --frame-times "$times" >/dev/null 2>&1 || true

awk -v seconds="$seconds" '
    { t[NR] = $1 }
    END {
        # From the first frame after one second of the run, SECONDS worth of frames.
        first = 0
        for (i = 1; i <= NR; i++) if (t[i] >= 1000000) { first = i; break }
        if (!first) { print "no frames were timed"; exit 1 }
        n = 0
        for (i = first + 1; i <= NR && t[i] - t[first] <= seconds * 1000000; i++) p[++n] = (t[i] - t[i - 1]) / 1000
        if (n < 2) { print "too few frames were timed"; exit 1 }
        span = 0; for (i = 1; i <= n; i++) span += p[i]
        # Insertion sort: a few thousand periods.
        for (i = 2; i <= n; i++) { v = p[i]; j = i - 1; while (j > 0 && p[j] > v) { p[j + 1] = p[j]; j-- } p[j + 1] = v }
        printf "%d frames over %.2f s: mean period %.3f ms (%.2f frames/s), p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
            n, span / 1000, span / n, 1000 * n / span, p[int(n * 0.5) + 1], p[int(n * 0.99) + 1], p[n]
    }' "$times"
