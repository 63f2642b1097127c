# Every file the simulator writes is whole, or the simulator says so in one line
# and ends with a failure status: full disks (/dev/full, a small tmpfs), missing
# folders, shots never reached, stop signals, outputs that are inputs or each
# other, bad input files, and refused command lines that must touch no file.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
replays="$YISHEN_SOURCE/tests/replays"
small=""
unmount_small() { [ -n "$small" ] && umount "$small" 2> /dev/null; }
at_exit unmount_small
cd "$work" || exit 1

run() { # the simulator quietly; status in $status, stderr in $work/err
    "$sim" "$@" > "$work/out" 2> "$work/err"
    status=$?
}
one_line() { test "$(wc -l < "$work/err")" -eq 1 && grep -qF -- "$1" "$work/err"; }
# expect STATUS TEXT ARGS...: the run ends with STATUS and says TEXT in its one line.
expect() {
    local want=$1 text=$2
    shift 2
    run "$@"
    check "'$*': status $want" test "$status" -eq "$want"
    check "'$*': one line saying '$text'" one_line "$text"
}
# A whole-line prefix of a full trace: the same bytes, ending in a line break.
whole_prefix() { # PART FULL
    test -s "$1" && test "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" = '\n' &&
        cmp -s "$1" <(head -c "$(stat -c %s "$1")" "$2")
}

op2=(--seed 1 --from RunOperation2 --bullets)
"$sim" "${op2[@]}" --max-frames 3000 --trace "$work/full.jsonl" > /dev/null 2>&1
cp "$replays/op2_pause.txt" "$work/r.txt"
printf 'f1 down Left\nf9 up Left\n' > "$work/left.txt"

# ---- write failures ----------------------------------------------------------------

nospace="No space left on device"
expect 1 "cannot write the trace /dev/full: $nospace" "${op2[@]}" --max-frames 40 --trace /dev/full
expect 1 "cannot write the sound file /dev/full: $nospace" --from SceneOne --max-frames 10 --audio /dev/full
expect 1 "cannot write the cue list /dev/full: $nospace" --from SceneOne --max-frames 10 --audio "$work/a.wav" \
    --audio-cues /dev/full
expect 1 "cannot write the shot /dev/full: $nospace" --max-frames 10 --shot 5:/dev/full
check "a failed shot leaves /dev/full where it was" test -c /dev/full
expect 1 "cannot write the shot /nonexistent/x.png: " --max-frames 10 --shot 5:/nonexistent/x.png
check "a shot into no folder: the reason" grep -qF "No such file or directory" "$work/err"
expect 1 "the shot at frame 99999 ($work/never.png) was not taken: the run ended at frame 10" \
    --max-frames 10 --shot 99999:"$work/never.png"
# The recording's first lines are written before any window opens.
env -u DISPLAY -u WAYLAND_DISPLAY "$sim" --window --record /dev/full > /dev/null 2> "$work/err"
status=$?
check "recording to /dev/full: status 1" test "$status" -eq 1
check "recording to /dev/full: one line" one_line "cannot write the recording /dev/full: $nospace"
"$sim" --help > /dev/full 2> "$work/err"
check "--help to a full disk: status 1" test $? -eq 1
check "--help to a full disk: one line" one_line "cannot write the standard output: $nospace"

# A disk that fills up mid-run: the trace keeps its whole lines only.
mkdir "$work/small"
if mount -t tmpfs -o size=64k tmpfs "$work/small" 2> "$work/mount.err"; then
    small="$work/small"
    expect 1 "cannot write the trace $small/t.jsonl: $nospace" "${op2[@]}" --max-frames 600 --trace "$small/t.jsonl"
    check "full tmpfs: the trace is the run's first lines, whole" whole_prefix "$small/t.jsonl" "$work/full.jsonl"
else
    echo "SKIP: a 64 KB tmpfs cannot be mounted here ($(head -n 1 "$work/mount.err")); /dev/full stands for the full disk"
fi

# ---- stop signals --------------------------------------------------------------------

# Stopped mid-fight: every line so far, whole, and the signal's own status.
for signal in TERM HUP; do
    "$sim" "${op2[@]}" --trace "$work/$signal.jsonl" > /dev/null 2>&1 &
    pid=$!
    for _ in $(seq 200); do
        [ "$(cat "$work/$signal.jsonl" 2> /dev/null | wc -l)" -ge 40 ] && break
        sleep 0.02
    done
    kill -"$signal" "$pid"
    { wait "$pid"; } 2> /dev/null # the shell's own word on the signal
    status=$?
    check "SIG$signal: the signal's status" test "$status" -eq $((128 + $(kill -l "$signal")))
    check "SIG$signal: the trace is the run's first lines, whole" whole_prefix "$work/$signal.jsonl" "$work/full.jsonl"
done

# Input ended with nothing to stop the run: it ends by itself, saying why.
timeout 30 "$sim" > /dev/null 2> "$work/err"
status=$?
check "no input, no stop: ends by itself with status 0" test "$status" -eq 0
check "no input, no stop: says why" one_line "it waits for input that will not come"

# ---- inputs and outputs ------------------------------------------------------------------

# A replay read from a pipe is the same run as from its file.
run --replay "$work/r.txt" --trace "$work/from-file.jsonl"
"$sim" --replay /dev/stdin --trace "$work/from-pipe.jsonl" < <(cat "$work/r.txt") > /dev/null 2>&1
check "a replay from a pipe: status 0" test $? -eq 0
check "a replay from a pipe: the same trace as from its file" cmp -s "$work/from-file.jsonl" "$work/from-pipe.jsonl"

# Outputs that are inputs or each other, by any name: refused, and nothing written.
cp "$work/r.txt" "$work/r.copy"
ln "$work/r.txt" "$work/r.link"
mkdir "$work/sub"
same="an output may not be an input or another output"
expect 2 "$same" --replay "$work/r.txt" --trace "$work/r.txt"
expect 2 "$same" --replay "$work/r.txt" --shot 5:"$work/r.link"
expect 2 "$same" --script "$work/left.txt" --memory-report 1:"$work/./left.txt"
expect 2 "$same" --max-frames 5 --trace "$work/new.jsonl" --shot 3:"$work/sub/../new.jsonl"
expect 2 "$same" --max-frames 5 --shot 1:"$work/a.png" --shot 3:"$work/a.png"
printf '[look]\nlook = "classic"\n' > "$work/settings.toml"
expect 2 "$same" --settings "$work/settings.toml" --max-frames 5 --trace "$work/settings.toml"
check "refused: the replay is untouched" cmp -s "$work/r.txt" "$work/r.copy"
check "refused: no output made" test ! -e "$work/new.jsonl" -a ! -e "$work/a.png"
run --max-frames 5 --trace /dev/null --shot 3:/dev/null
check "the null device may take several outputs" test "$status" -eq 0

# Bad names and bad command lines: one line, status 2, no file touched.
expect 2 "cannot read the replay $work: Is a directory" --replay "$work"
expect 2 "cannot read the script $work: Is a directory" --script "$work"
expect 2 "cannot write the trace $work: Is a directory" --max-frames 1 --trace "$work"
expect 2 "--script takes a file name" --script ""
expect 2 "--trace takes a file name" --trace ""
expect 2 "--trace is given twice" --trace "$work/t1" --trace "$work/t2"
expect 2 "--memory-report is given twice" --memory-report 1:"$work/m1" --memory-report 1:"$work/m2"
expect 2 "--script and --replay both give the input" --window --replay "$work/r.txt" --script "$work/left.txt"
expect 2 "--script and --replay both give the input" --script "$work/left.txt" --replay "$work/r.txt"
expect 2 "unknown argument '--bogus'" --memory-report 2:"$work/m3" --trace "$work/t3" --bogus
run --memory-report 2:"$work/m4" --help
check "--help: status 0" test "$status" -eq 0
check "refused or --help: no output made" bash -c "! ls '$work'/t[123] '$work'/m[1234] 2> /dev/null"

# Script lines: times past the clock's reach, control bytes, a byte-order mark.
printf 'f1 down Z\n9223372036854776ms down Left\n' > "$work/far.txt"
expect 2 "far.txt:2: '9223372036854776ms' is out of range" --script "$work/far.txt" --max-frames 1
printf 'f1 down Z\nf1073741825 up Z\n' > "$work/far.txt"
expect 2 "far.txt:2: 'f1073741825' is out of range" --script "$work/far.txt" --max-frames 1
printf 'f1 down \033[31mZ\n' > "$work/escape.txt"
expect 2 "unknown key '\\x1b[31mZ'" --script "$work/escape.txt" --max-frames 1
check "control bytes never reach the terminal raw" bash -c "! grep -q \$'\\033' '$work/err'"
run --from RunOperation2 --script "$work/left.txt" --max-frames 12 --trace "$work/plain.jsonl"
printf '\357\273\277' | cat - "$work/left.txt" > "$work/bom.txt"
run --from RunOperation2 --script "$work/bom.txt" --max-frames 12 --trace "$work/bom.jsonl"
check "a byte-order mark: status 0" test "$status" -eq 0
check "a byte-order mark: the same run as without" cmp -s "$work/plain.jsonl" "$work/bom.jsonl"

# Closed standard streams: files opened later never take their numbers.
"$sim" --max-frames 1 --trace "$work/closed.jsonl" <&- >&- 2>&-
check "closed standard streams: status 0" test $? -eq 0
check "closed standard streams: the console text stays out of the trace" bash -c \
    "! grep -qv '^{' '$work/closed.jsonl' && grep -q '^{\"startup\"' '$work/closed.jsonl'"

# ---- the picture lookup --------------------------------------------------------------

# A picture the player cannot read in the working folder is passed over for the
# good one beside the program; with none to read, the line names every place tried.
player="$work/player"
mkdir -p "$player/image" "$player/bin"
chmod 755 "$work" "$player" "$player/bin" "$player/image"
cp "$YISHEN_BIN/../image/player.png" "$player/image/"
chmod 000 "$player/image/player.png"
as_player() { # root reads anything: the run is made as nobody
    if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$player" "$@"; else "$@"; fi
}
(cd "$player" && as_player "$sim" --from RunOperation2 --max-frames 2 > /dev/null 2> "$work/err")
check "an unreadable picture in the working folder: the one beside the program is taken" \
    bash -c "! grep -q 'player.png' '$work/err'"
cp "$sim" "$player/bin/"
(cd "$player" && as_player ./bin/yishen-sim --from RunOperation2 --max-frames 2 > /dev/null 2> "$work/err")
check "no readable picture: the line names every place tried" grep -qF \
    "yishen: cannot load image/player.png: tried image/player.png (Permission denied), $player/bin/../image/player.png (Permission denied), " \
    "$work/err"

summary
