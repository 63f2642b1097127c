#!/usr/bin/env bash
# How long a seek in the replay theatre takes, anywhere in a six-minute fight:
# operation 3 won after 21,960 frames is kept as the game keeps it, then watched
# in the theatre to its end and left (the floor), and watched to its end, paused
# and sought SEEKS times across the whole bar before it is left. A seek is the
# difference of the medians of CPU time over SEEKS; it is also given against
# the floor's own pace, as the seconds of straight play it costs.
#
# Usage: bench/theatre_seek.sh [ROUNDS] [BUILD_BIN_DIR]   (default 5, build/bin)
# Pin it as the benchmarks are: taskset -c 2 bench/theatre_seek.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
bin=$(cd "${2:-$root/build/bin}" && pwd)
sim="$bin/yishen-sim"
[ -x "$sim" ] || { echo "$0: no simulator at $sim" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seeks=40

cd "$bin/.." # the simulator finds its pictures from the build directory
printf 'f30 down Left\nf60 up Left\nf200 down Right\nf230 up Right\n' > "$work/play.txt"
"$sim" --seed 1 --damage-base 0 --from RunOperation3 --data "$work/data" --script "$work/play.txt" \
    --max-frames 22000 > /dev/null 2>&1
replay=$(ls "$work/data/replays/"*-won*.txt | head -n 1)
frames=$(sed -n 's/^#! max-frames //p' "$replay")
# The replay's clock at its end: the theatre's holds go on from there.
"$sim" --replay "$replay" --frame-times "$work/times" > /dev/null 2>&1
end=$(($(tail -n 1 "$work/times" | cut -d " " -f 1) / 1000 + 1000))

echo "$((end + 100000))ms down Esc" > "$work/floor.txt"
{
    echo "${end}ms down Period"
    echo "$((end + 1))ms up Period"
    for ((i = 0; i < seeks; i++)); do
        x=$((60 + (i * 263) % 680)) # across the whole bar, back and forth
        echo "$((end + 10 + 10 * i))ms press $x 872"
        echo "$((end + 11 + 10 * i))ms release $x 872"
    done
    echo "$((end + 100000))ms down Esc"
} > "$work/seeks.txt"

cpu_seconds() { # SCRIPT
    local TIMEFORMAT='%3U %3S' out
    out=$( { time "$sim" --watch "$replay" --script "$1" > /dev/null 2>&1; } 2>&1)
    echo "$out" | awk '{ printf "%.3f\n", $1 + $2 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

floor=()
sought=()
for ((r = 0; r < rounds; r++)); do
    floor+=("$(cpu_seconds "$work/floor.txt")")
    sought+=("$(cpu_seconds "$work/seeks.txt")")
done
a=$(printf '%s\n' "${floor[@]}" | median)
b=$(printf '%s\n' "${sought[@]}" | median)
awk -v a="$a" -v b="$b" -v n="$seeks" -v frames="$frames" 'BEGIN {
    seek = (b - a) / n
    perSecond = a / frames * 60
    printf "watched straight through: %.3f s for %d frames; with %d seeks: %.3f s (medians of CPU time)\n", a, frames, n, b
    printf "a seek: %.1f ms, as long as %.2f seconds of play take straight through (under 200 ms is the bar)\n", seek * 1000, seek / perSecond
    if (seek >= 0.2) exit 1
}'
