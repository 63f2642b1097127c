#!/usr/bin/env bash
# What a player's machine pays for the window: the whole process's CPU over
# SECONDS of operation 3's opening burst in the real window under a virtual
# display (Mesa's GL drawn on the CPU, as on a machine without a GPU driver),
# the picture presented through GL and through the framebuffer path, against a
# bare program that only presents the same 800 x 900 picture at 60 Hz through
# SDL's GLES2 (yishen-bench --bare-present), whose frame times show the longest
# frames the machine itself gives a sleeper; then the same fight played back
# (the window's paced clock), alone and with the pause screen opened a second
# in and left waiting, through the framebuffer. Run in turn, ROUNDS times
# interleaved; prints each run's CPU share of a core, frames a second, p99 and
# longest frame, then the medians and the ratios.
#
# Usage: bench/present_cpu.sh [SECONDS [ROUNDS [BUILD_BIN_DIR]]]  (default 20, 3, build/bin)
# On an idle machine, pinned: taskset -c 2,3 bench/present_cpu.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
rounds=${2:-3}
. "$root/bench/common.sh"
bench_setup "${3:-$root/build/bin}"

# CPU seconds (user + system) of one command, from bash's own timing of it.
cpu() {
    local TIMEFORMAT='%U %S'
    { time "$@" > /dev/null 2>&1; } 2>&1 | awk '{ print $1 + $2 }'
}
frames() { # frame-times file: "fps p99 max" over the run after its first second
    awk '{ t[NR] = $1 } END {
        first = 0; for (i = 1; i <= NR; i++) if (t[i] >= 1000000) { first = i; break }
        n = 0; for (i = first + 1; i <= NR; i++) p[++n] = (t[i] - t[i - 1]) / 1000
        span = 0; for (i = 1; i <= n; i++) span += p[i]
        for (i = 2; i <= n; i++) { v = p[i]; j = i - 1; while (j > 0 && p[j] > v) { p[j + 1] = p[j]; j-- } p[j + 1] = v }
        printf "%.2f %.2f %.2f", 1000 * n / span, p[int(n * 0.99) + 1], p[n] }' "$1"
}
game() { # present mode [more options]
    local mode=$1
    shift
    printf '[window]\npresent = "%s"\n' "$mode" > "$work/$mode.toml"
    cpu "$bin/yishen-sim" --window --settings "$work/$mode.toml" --seed 1 --damage-base 0 --from RunOperation3 \
        --max-ms $(((seconds + 1) * 1000)) --frame-times "$work/$mode.times" "$@"
}
run_all() {
    for round in $(seq "$rounds"); do
        bare=$(cpu "$bin/yishen-bench" --bare-present "$((seconds + 1))" "$work/bare.times")
        echo "bare $(awk -v c="$bare" -v s="$((seconds + 1))" 'BEGIN { printf "%.3f", c / s }') $(frames "$work/bare.times")"
        for mode in gl framebuffer; do
            used=$(game "$mode")
            echo "$mode $(awk -v c="$used" -v s="$((seconds + 1))" 'BEGIN { printf "%.3f", c / s }') $(frames "$work/$mode.times")"
        done
        # The same fight as a recording played back (the window's paced clock), with
        # and without Esc pressed a second in.
        for wait in fight pause; do
            printf '#! seed 1\n#! answers 1 4\n#! from RunOperation3\n#! damage-base 0\n#! max-ms %d\n' \
                $(((seconds + 1) * 1000)) > "$work/$wait.txt"
            [ "$wait" = pause ] && printf 'f60 down Esc\nf62 up Esc\n' >> "$work/$wait.txt"
            used=$(cpu "$bin/yishen-sim" --window --settings "$work/framebuffer.toml" --replay "$work/$wait.txt")
            echo "$wait $(awk -v c="$used" -v s="$((seconds + 1))" 'BEGIN { printf "%.3f", c / s }')"
        done
    done
}
if [ "${YISHEN_BENCH_INSIDE:-}" = 1 ]; then
    run_all
    exit
fi
on_display "$root/bench/present_cpu.sh" "$seconds" "$rounds" "$bin" | tee "$work/runs.txt"
medians "$work/runs.txt" > "$work/medians.txt"
awk '
    NR == FNR { med[$1] = $2; next }
    $1 == "bare" || $1 == "gl" || $1 == "framebuffer" { fps[$1] = $3; p99[$1] = $4; mx[$1] = $5 }
    END {
        printf "median CPU, share of a core: bare present %.3f, game through GL %.3f (%.2fx), through the framebuffer %.3f (%.2fx)\n",
            med["bare"], med["gl"], med["gl"] / med["bare"], med["framebuffer"], med["framebuffer"] / med["bare"]
        printf "median CPU, played back through the framebuffer: the fight %.3f, the pause screen waiting in it %.3f (%.2fx)\n",
            med["fight"], med["pause"], med["pause"] / med["fight"]
        printf "last run: GL %.2f frames/s, p99 %.2f ms, longest %.2f ms; framebuffer %.2f frames/s, p99 %.2f ms, longest %.2f ms\n",
            fps["gl"], p99["gl"], mx["gl"], fps["framebuffer"], p99["framebuffer"], mx["framebuffer"]
        printf "the same machine'"'"'s bare present: %.2f frames/s, p99 %.2f ms, longest %.2f ms (a loaded machine wakes every sleeper late)\n",
            fps["bare"], p99["bare"], mx["bare"]
    }' "$work/medians.txt" "$work/runs.txt"
