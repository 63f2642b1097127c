# The kept files seen from outside: yishen --help and --version print and end
# without touching a file; the simulator reads no settings but those it is
# given, and neither those nor the game's own change one frame line.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
game="$YISHEN_BIN/yishen"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

"$game" --version > "$work/version" 2>&1 < /dev/null
check "--version: one line, status 0" grep -qxE 'yishen [0-9]+\.[0-9]+' "$work/version"
"$game" --look clear --help > "$work/help" 2>&1 < /dev/null
check "--help lists the options and the settings file" bash -c \
    "grep -q -- '--version' '$work/help' && grep -q -- '--volume N' '$work/help' &&
     grep -qF '$work/config/yishen/settings.toml' '$work/help'"
check "--help asks nothing" bash -c "! grep -q '选择分辨率' '$work/help'"
check "--help and --version touch no file" test ! -e "$work/config" -a ! -e "$work/data"

# The game's own settings file, where the simulator must not look; it asks for
# the look that is not the default, so reading it would show.
mkdir -p "$work/config/yishen"
printf '[look]\nlook = "classic"\n[sound]\nvolume = 10\n[keys]\nfire = ["J"]\nup = ["W", "K"]\n[pad]\nA = "look"\nB = "fire"\nStart = "none"\nX = "pause"\n' > "$work/config/yishen/settings.toml"
cp "$work/config/yishen/settings.toml" "$work/given.toml"
cp "$work/given.toml" "$work/given.before"
# Keys the bindings above would move (the pad's too): a script's keys are the game's own and stay as they are.
printf 'f20 down Z\nf90 up Z\nf100 down Up\nf160 up Up\nf170 down Left\nf230 up Left\n' > "$work/keys.txt"
frames() { # the frame lines of operation 2 under the given options
    "$sim" --seed 5 --from RunOperation2 --max-frames 400 --bullets --script "$work/keys.txt" \
        --trace "$work/t.jsonl" "$@" \
        > /dev/null 2> "$work/err"
    grep '"frame"' "$work/t.jsonl"
}
frames > "$work/plain.lines"
frames --settings "$work/given.toml" > "$work/given.lines"
# The appraisal is drawn differently in the two looks.
picture() {
    "$sim" --from OrbAppraisal --shot 3000ms:"$1" --max-ms 3200 "${@:2}" > /dev/null 2>&1
}
picture "$work/plain.png"
picture "$work/given.png" --settings "$work/given.toml"
HOME="$work" picture "$work/home.png"
check "frame lines are there" test "$(wc -l < "$work/plain.lines")" -gt 100
check "a settings file changes no frame line" cmp -s "$work/plain.lines" "$work/given.lines"
# The tutorial names the keys as bound, and its lines are in the trace (their length, their frame):
# with every key it names moved, through both of its prompts, the whole trace is the same.
printf '[keys]\nfocus = ["C"]\nlook = ["Ctrl"]\nfire = ["J"]\nanswer = ["Enter"]\nleft = ["A"]\nright = ["D"]\n' > "$work/moved.toml"
tutorial() {
    "$sim" --seed 3 --from RunOperation1 --autopilot --max-frames 7300 --trace "$1" "${@:2}" > /dev/null 2>&1
}
tutorial "$work/tutorial.jsonl"
tutorial "$work/moved.jsonl" --settings "$work/moved.toml"
check "the tutorial's lines and both prompts are in the trace" bash -c \
    "test \$(grep -c '\"present\"' '$work/tutorial.jsonl') -ge 39 && grep -q '\"strength\":2299,' '$work/tutorial.jsonl'"
check "keys moved from those the tutorial names change no trace line" cmp -s "$work/tutorial.jsonl" "$work/moved.jsonl"
check "the game's own settings file is not read by the simulator" cmp -s "$work/plain.png" "$work/home.png"
check "--settings FILE is read (its look is drawn)" bash -c "! cmp -s '$work/plain.png' '$work/given.png'"
check "--settings FILE is never written" cmp -s "$work/given.toml" "$work/given.before"
check "the simulator made no folder of its own" test ! -e "$work/data"

# yishen --records: the table of the records file, and no window.
mkdir -p "$work/data/yishen"
printf 'version = 1\n[[win]]\nkind = "story"\noperation = 2\ndifficulty = 4\nscore = 123456\nhits = 3\nseconds = 95\n[[pass]]\ndifficulty = 4\ntotal = 654321\n' \
    > "$work/data/yishen/records.toml"
# Saves cut short beside it: a game that is gone and this shell, which is running.
gone=$(sh -c 'echo $$')
echo half > "$work/data/yishen/records.toml.tmp-$gone"
echo half > "$work/data/yishen/records.toml.tmp-$$"
"$game" --records > "$work/records" 2>&1 < /dev/null
check "--records only reads: even a gone game's temporary file stays for the game to clear" bash -c \
    "test -e '$work/data/yishen/records.toml.tmp-$gone' -a -e '$work/data/yishen/records.toml.tmp-$$'"
check "--records prints the operation's row" grep -qE '^ +2 +4 +123456 +3 +95 s$' "$work/records"
check "--records prints the pass's best total" grep -qE '^ +4 +654321$' "$work/records"
rm -rf "$work/data"
"$game" --records > "$work/records" 2>&1 < /dev/null
check "--records with none yet says so" grep -q 'No records yet' "$work/records"

# A settings file it cannot use and an argument it refuses: the game ends on the
# argument, and the file is where it was, as it was (only a save sets it aside).
printf 'look = = "clear"\n' > "$work/config/yishen/settings.toml"
cp "$work/config/yishen/settings.toml" "$work/broken.before"
"$game" --volume 500 > "$work/volume.out" 2> "$work/volume.err" < /dev/null
status=$?
check "--volume 500 is refused (status $status)" test "$status" -eq 2
check "and the broken settings file is left as it was" bash -c \
    "cmp -s '$work/broken.before' '$work/config/yishen/settings.toml' && ! ls '$work/config/yishen' | grep -q bad-"

# No home at all (HOME unset, a user the system's list does not know): one line,
# and nothing written in the working folder in its place.
if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null; then
    mkdir -m 777 "$work/nohome"
    (cd "$work/nohome" && printf '1\n4\n' | setpriv --reuid 54321 --regid 54321 --clear-groups \
        env -u HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u DISPLAY -u WAYLAND_DISPLAY "$game" \
        > "$work/nohome.out" 2> "$work/nohome.err")
    check "without a home: one line says nothing is kept" \
        test "$(grep -c 'there is no home folder.*nothing of this game is kept' "$work/nohome.err")" -eq 1
    check "and nothing is written in the working folder" test -z "$(ls -A "$work/nohome")"
else
    echo "SKIP: without a home (needs root to run as a user the system does not know)"
fi

summary
