#!/usr/bin/env bash
# The soundtrack, and where each sound of it is first heard: renders the
# autopilot's pass (seed 1, 60000 frames), every recording in tests/replays and
# the cue scripts in tests/cues with --audio and --audio-cues into OUTDIR, then
# prints one line for every effect and every music piece the game names in
# src/audio/sound.h: the run and the frame (and virtual ms) of its first cue,
# and the mix's loudness in the 50 ms before and after that moment; then the
# soundtrack measured from the pass (yishen-soundcheck: each piece's loop
# length, loudness, loudness range, true peak, share under 60 Hz and stereo
# correlation, the whole pass's, and every effect's level over the densest
# music). Ends with status 1 when one of them never sounds.
#
# Usage: tools/soundtrack.sh [--short] OUTDIR [BUILD_BIN_DIR]   (default: build/bin)
#   --short: the pass only to frame 11000 (the title, the story, operation 1, its
#   results and the first appraisal) instead of its 16 virtual minutes; what
#   comes only later (the closing's music) is listed as never heard, and the
#   pieces the short pass never plays are measured alone over 30 s, not a whole loop.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
frames=60000
alone=()
if [ "${1:-}" = --short ]; then
    frames=11000
    alone=(--alone 30)
    shift
fi
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 [--short] OUTDIR [BUILD_BIN_DIR]" >&2
    exit 2
fi
out=$1
bin=$(cd "${2:-$root/build/bin}" && pwd) || exit 2
sim="$bin/yishen-sim"
[ -x "$sim" ] || { echo "$0: no simulator at $sim" >&2; exit 2; }
mkdir -p "$out" || exit 2

# One run a line: name | simulator options. The first run that sounds a cue is
# the one the table names.
runs=("pass|--seed 1 --autopilot --max-frames $frames --audio-stems")
for recording in "$root"/tests/replays/*.txt "$root"/tests/cues/*.txt; do
    runs+=("$(basename "$recording" .txt)|--replay $recording")
done

render() { # name, options: the mix and its cues, or the simulator's complaint
    # shellcheck disable=SC2086
    "$sim" $2 --audio "$out/$1.wav" --audio-cues "$out/$1.cues" > /dev/null 2> "$out/$1.err" ||
        { echo "$0: the run $1 failed: $(head -n 1 "$out/$1.err")" >&2; return 1; }
}
# The pass takes longest: the recordings render beside it, one after another.
render "${runs[0]%%|*}" "${runs[0]#*|}" &
pass=$!
failed=0
for run in "${runs[@]:1}"; do
    render "${run%%|*}" "${run#*|}" || failed=1
done
wait "$pass" || failed=1
[ "$failed" -eq 0 ] || exit 2

# The game's own names, in their enums' order (Silence is no piece to hear).
names() { # enum name
    sed -n "/^enum class $1 /,/^};/p" "$root/src/audio/sound.h" | sed '1d; s://.*::' | tr ',' '\n' |
        grep -o '[A-Z][A-Za-z0-9]*' | grep -vx 'Count\|Silence'
}

# RMS of the mix over 50 ms from a moment, in dB ("-" before the file's start).
rms() { # wav, start in ms
    if [ "$2" -lt 0 ]; then
        echo -
        return
    fi
    sox "$1" -n trim "$(awk -v m="$2" 'BEGIN { printf "%.3f", m / 1000 }')" 0.05 stats 2>&1 |
        awk '/^RMS lev dB/ { print $4 }'
}

printf '%-6s %-13s %-12s %6s %8s  %s\n' kind name run frame ms "mix dB before → after"
missing=0
row() { # kind, name, the cue lists' word for it
    local kind=$1 name=$2 word=$3 run hit
    for run in "${runs[@]}"; do
        run=${run%%|*}
        hit=$(awk -v w="$word" -v n="$name" '$3 == w && $4 == n { print $1, $2; exit }' "$out/$run.cues")
        if [ -n "$hit" ]; then
            read -r frame ms <<< "$hit"
            printf '%-6s %-13s %-12s %6s %8s  %s → %s\n' "$kind" "$name" "$run" "$frame" "$ms" \
                "$(rms "$out/$run.wav" $((ms - 50)))" "$(rms "$out/$run.wav" "$ms")"
            return
        fi
    done
    printf '%-6s %-13s never\n' "$kind" "$name"
    missing=$((missing + 1))
}
for name in $(names Sfx); do row effect "$name" play; done
for name in $(names Music); do row music "$name" music; done

echo
"$bin/yishen-soundcheck" "${alone[@]}" "$out/pass.wav" "$out/pass.cues" || exit 2
[ "$missing" -eq 0 ] || { echo "$missing never heard"; exit 1; }
