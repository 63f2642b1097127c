# The replay theatre, headless: an attempt kept as the game keeps it, watched
# in the theatre, gives the attempt's own frame lines; seeks back and forth give
# the very lines of watching straight through, from each new point; pausing and
# stepping leave them whole; a digest that no longer matches is told at its
# frame; and the start screen's 录像 opens it on the kept replays.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"

frames() { grep '^{"op":' "$1"; }
# Leaves the theatre long after any replay here has ended.
leave='1000000ms down Esc'

# ---- an attempt kept, then watched -------------------------------------------------------

# Operation 3 played from a script and lost three times; each attempt's replay kept.
printf 'f10 down Z\nf300 down Left\nf400 up Left\nf900 down Right\nf1000 up Right\nf2500 down Shift\n' > "$work/play.txt"
"$sim" --seed 5 --answers "1 40" --from RunOperation3 --data "$work/data" --script "$work/play.txt" \
    --max-frames 8000 --trace "$work/played.jsonl" > /dev/null 2>&1
kept=$(ls "$work/data/replays/"*-op3-d40-lost.txt 2> /dev/null | sed -n 3p)
check "the third attempt's replay is kept" test -n "$kept"
kept=${kept:-none}
check "a kept replay carries its outcome and score" grep -qE '^#! outcome lost [0-9]+$' "$kept"
check "a kept replay carries a digest every 600 frames" \
    test "$(grep -cE '^#! digest [0-9]+ [0-9a-f]{16}$' "$kept")" -ge 3

"$sim" --replay "$kept" --trace "$work/replayed.jsonl" > /dev/null 2> "$work/replayed.err"
check "the kept replay plays back silently, its digests matching" test ! -s "$work/replayed.err"
# A hit's cost set apart from the difficulty's goes with the replay, or it would drift at once.
"$sim" --seed 5 --damage-base 1000 --from RunOperation2 --data "$work/costly" --max-frames 3000 > /dev/null 2>&1
costly=$(ls "$work/costly/replays/"*-lost.txt 2> /dev/null | head -n 1)
check "a kept replay names its damage base" grep -qx '#! damage-base 1000' "${costly:-/dev/null}"
check "... and plays back silently" bash -c "'$sim' --replay '${costly:-none}' 2>&1 >/dev/null | cmp -s - /dev/null"
printf '%s\n' "$leave" > "$work/leave.txt"
"$sim" --watch "$kept" --script "$work/leave.txt" --trace "$work/watched.jsonl" > /dev/null 2> "$work/watched.err"
check "watching it says nothing" test ! -s "$work/watched.err"
check "the trace names the theatre" grep -qF '{"enter":"ReplayTheatre"' "$work/watched.jsonl"
n=$(frames "$work/replayed.jsonl" | wc -l)
check "the kept replay is the attempt's operation up to its end ($n frames)" \
    cmp -s <(frames "$work/replayed.jsonl") <(frames "$work/played.jsonl" | head -n "$n")
check "watched in the theatre: the attempt's own frame lines" \
    cmp -s <(frames "$work/watched.jsonl") <(frames "$work/replayed.jsonl")

# ---- seeks -----------------------------------------------------------------------------------

# Each run of frames shown must be the straight-through lines of those frames,
# and the runs must begin and end where the seeks put them.
runs() { # TRACE: "first-last ..." of the frames shown, in order
    frames "$1" | sed 's/.*"frame":\([0-9]*\),.*/\1/' |
        awk 'NR == 1 { s = $1 } NR > 1 && $1 != p + 1 { printf "%d-%d ", s, p; s = $1 } { p = $1 } END { printf "%d-%d", s, p }'
}
same_lines() { # TRACE: every line shown is the straight-through line of its frame
    awk 'NR == FNR { line[$0] = 1; next } !($0 in line) { bad = 1 } END { exit bad }' \
        <(frames "$work/straight.jsonl") <(frames "$1")
}
straight="$YISHEN_SOURCE/tests/replays/op3_chance.txt"
"$sim" --watch "$straight" --answers "1 4" --script "$work/leave.txt" --trace "$work/straight.jsonl" > /dev/null 2>&1
check "op3_chance watched straight through: frames 0-2399" test "$(runs "$work/straight.jsonl")" = "0-2399"
# name | script | the runs of frames shown
while IFS='|' read -r name script want; do
    printf "$script\n%s\n" "$leave" > "$work/$name.txt"
    "$sim" --watch "$straight" --answers "1 4" --script "$work/$name.txt" --trace "$work/$name.jsonl" > /dev/null 2>&1
    got=$(runs "$work/$name.jsonl")
    check "$name: frames shown $want (got $got)" test "$got" = "$want"
    check "$name: each frame as watched straight through" same_lines "$work/$name.jsonl"
done << 'TABLE'
forth and back|f1200 down Right\nf1201 up Right\nf2000 down Left\nf2001 up Left|0-1199 1800-1999 1400-2399
back to the start|f700 down Home\nf701 up Home\nf800 down Right\nf801 up Right|0-699 0-799 1400-2399
past either end|f100 down Left\nf101 up Left\nf1900 down Right\nf1901 up Right\nf2399 down Left\nf2400 up Left|0-99 0-1899 1800-2399
the seek bar|f500 press 400 872\nf501 release 400 872\nf1300 press 60 872\nf1301 release 60 872|0-499 1200-1299 0-2399
TABLE

# Paused at frame 500, two frames on with ., then played on at 2x: nothing missed, nothing twice.
printf 'f500 down Space\nf501 up Space\n%s\n' '20000ms down Period' '20001ms up Period' '20100ms down Period' \
    '20101ms up Period' '21000ms down 3' '21001ms up 3' '22000ms down Space' '22001ms up Space' "$leave" > "$work/pause.txt"
"$sim" --watch "$straight" --answers "1 4" --script "$work/pause.txt" --trace "$work/pause.jsonl" > /dev/null 2>&1
check "paused, stepped and sped up: the frames straight through" \
    cmp -s <(frames "$work/pause.jsonl") <(frames "$work/straight.jsonl")

# ---- a replay that no longer plays back ------------------------------------------------------

frame=$(grep -m 2 '^#! digest' "$kept" | tail -n 1 | cut -d' ' -f3)
sed "s/^#! digest $frame .*/#! digest $frame 0123456789abcdef/" "$kept" > "$work/drifted.txt"
"$sim" --replay "$work/drifted.txt" > /dev/null 2> "$work/drifted.err"
status=$?
check "a replay whose digest differs: told at frame $frame, in one line" \
    test "$(cat "$work/drifted.err")" = "yishen-sim: $work/drifted.txt: the replay no longer plays back as kept: its play differs from frame $frame"
check "... and the run fails" test "$status" -eq 1
"$sim" --watch "$work/drifted.txt" --script "$work/leave.txt" > /dev/null 2> "$work/drifted.err"
check "the theatre tells it at the same frame" grep -qF "its play differs from frame $frame" "$work/drifted.err"

# ---- from the start screen ----------------------------------------------------------------

# The title skipped (Space held), 录像 two rows down from the start button's, the newest replay chosen.
printf '0ms down Space\nf146 up Space\nf150 down Down\nf151 up Down\nf152 down Down\nf153 up Down\nf154 down Down\nf155 up Down\nf156 down Enter\nf157 up Enter\nf170 down Enter\nf171 up Enter\n' > "$work/menu.txt"
"$sim" --seed 7 --data "$work/data" --script "$work/menu.txt" --trace "$work/menu.jsonl" --max-ms 200000 > /dev/null 2>&1
newest=$(ls "$work/data/replays/" | sort | tail -n 1)
"$sim" --replay "$work/data/replays/$newest" --trace "$work/newest.jsonl" > /dev/null 2>&1
check "录像 opens the theatre from the start screen" grep -qF '{"enter":"ReplayTheatre"' "$work/menu.jsonl"
check "its first row, the newest replay, plays as kept" \
    cmp -s <(frames "$work/menu.jsonl") <(frames "$work/newest.jsonl")

summary
