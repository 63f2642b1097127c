# Shared by the benchmarks in the real window; sourced, not run.

# bench_setup BUILD_BIN_DIR: $bin with the programs checked, $work a scratch
# folder removed at exit, and the build folder the working directory (the
# simulator finds its pictures from there).
bench_setup() {
    bin=$(cd "$1" && pwd)
    for p in yishen-sim yishen-bench; do
        [ -x "$bin/$p" ] || { echo "$0: no $p in $bin" >&2; exit 2; }
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$bin/.."
}

# on_display SCRIPT ARGS...: the runs on a virtual display of their own, the
# script run again inside it with YISHEN_BENCH_INSIDE=1 (there it calls run_all).
on_display() {
    YISHEN_BENCH_INSIDE=1 xvfb-run -a -s "-screen 0 1024x1000x24" "$@"
}

# medians FILE: of lines "KEY VALUE ...", each key's median value, as "KEY MEDIAN" lines.
medians() {
    awk '
        { n[$1]++; v[$1, n[$1]] = $2 }
        END {
            for (k in n) {
                m = n[k]
                for (i = 2; i <= m; i++) { x = v[k, i]; j = i - 1; while (j > 0 && v[k, j] > x) { v[k, j + 1] = v[k, j]; j-- } v[k, j + 1] = x }
                print k, v[k, int((m + 1) / 2)]
            }
        }' "$1"
}
