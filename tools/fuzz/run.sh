#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz, seeds their corpora and runs
# each for a while; crashes land in build-fuzz/fuzz/crashes/TARGET/.
# Usage: tools/fuzz/run.sh [SECONDS per target, default 180] [console|png|script ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-180}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(console png script)
build=$root/build-fuzz

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DYISHEN_FUZZ=ON -DYISHEN_TESTS=OFF -DYISHEN_BENCH=OFF \
    > /dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/%/_fuzz}" > "$build/fuzz-build.log" 2>&1 ||
    { tail -n 30 "$build/fuzz-build.log"; exit 1; }

corpus=$build/fuzz/corpus
mkdir -p "$corpus"/{console,png,script}
# A few seeds each: answers as a player types them, small pictures of every
# colour type, script lines of every action.
printf '1\n4\n' > "$corpus/console/seed-default"
printf '5\n4\n400 450\n' > "$corpus/console/seed-custom"
printf 'abc\n\n5\n-3 7\n' > "$corpus/console/seed-letters"
if command -v convert > /dev/null; then
    convert -size 7x5 xc:red PNG24:"$corpus/png/seed-rgb.png"
    convert -size 7x5 gradient: PNG8:"$corpus/png/seed-palette.png"
    convert -size 9x3 gradient: -colorspace Gray -depth 1 PNG:"$corpus/png/seed-gray1.png"
    convert -size 7x5 xc:'rgba(10,20,30,0.5)' PNG32:"$corpus/png/seed-rgba.png"
    convert -size 7x5 gradient: -depth 16 PNG48:"$corpus/png/seed-rgb16.png"
    convert -size 16x16 gradient: -interlace PNG PNG24:"$corpus/png/seed-interlaced.png"
fi
printf 'f1 down Z\n# a comment\n3500ms press 400 450\nf2 up Left\n' > "$corpus/script/seed-keys"
printf 'f10 move -5 32767\nf11 release 0 0\n' > "$corpus/script/seed-mouse"

for t in "${targets[@]}"; do
    mkdir -p "$build/fuzz/crashes/$t"
    echo "== $t: $seconds s"
    # Closing the game's stdout and stderr keeps libFuzzer's own lines readable;
    # any allocation over 256 MB counts as a finding (no picture needs that much).
    "$build/fuzz/bin/${t}_fuzz" -max_total_time="$seconds" -close_fd_mask=3 -rss_limit_mb=1024 \
        -malloc_limit_mb=256 -print_final_stats=1 -artifact_prefix="$build/fuzz/crashes/$t/" \
        "$corpus/$t" 2>&1 | grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==|SUMMARY|artifact_prefix|Test unit written)' || true
    ls "$build/fuzz/crashes/$t"
done
