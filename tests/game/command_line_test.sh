# The command lines of both programs as a careless user types them: the game's
# whole command line checked before anything acts (a refused one reads and
# writes no file), its lists only reading, every print that cannot reach its
# reader failing in one line; the simulator's replays damaged, cut short, kept
# by another version or endless, and a limit that frames stopped at a prompt never reach.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
game="$YISHEN_BIN/yishen"
replays="$YISHEN_SOURCE/tests/replays"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
cd "$work" || exit 1

# Broken files of both kinds: a game that read them would set them aside.
mkdir -p config/yishen data/yishen/replays
printf 'broken = [\n' > config/yishen/settings.toml
printf '[[win]]\nkind = \n' > data/yishen/records.toml
printf 'x\n' > data/yishen/replays/000001-20270101-000000-op2-d4-lost.txt
find config data -type f | sort | xargs md5sum > before

refused() { # TEXT ARGS...: status 2, one line saying TEXT, no file read or touched
    local text=$1
    shift
    "$game" "$@" < /dev/null > out 2> err
    local status=$?
    check "'$*': status 2 ($status)" test "$status" -eq 2
    check "'$*': one line saying '$text'" bash -c "test \$(wc -l < err) -eq 1 && grep -qF -- \"$text\" err"
    check "'$*': no file touched" bash -c "find config data -type f | sort | xargs md5sum | cmp -s - before"
}
refused "unknown argument '--bogus'" --records --bogus
refused "unknown argument '--bogus'" --bogus --records
refused "--practice takes an operation from 1 to 4" --replays --practice 9
refused "--watch takes a number" --watch ' 1' --nonsense
refused "--volume takes a whole number from 0 to 100" --volume 500
refused "--help and --version: give one" --help --version
refused "--records and --practice: give one" --records --practice 2
refused "--watch and --practice: give one" --watch 1 --practice 2
refused "unknown argument '--nonsense'" --help --nonsense

# The lists only read: the broken records are named, not set aside.
"$game" --records < /dev/null > out 2> err
check "--records with a broken file: status 0, none listed" bash -c "test $? -eq 0 && grep -q 'No records yet' out"
check "--records names the broken file" grep -qF 'records.toml cannot be used' err
"$game" --replays < /dev/null > out 2> err
check "--replays lists the kept one" grep -qF '000001-20270101-000000-op2-d4-lost.txt' out
check "the lists touched no file" bash -c "find config data -type f | sort | xargs md5sum | cmp -s - before"
"$game" --help > out
check "--help names the replays folder" grep -qxF "Replays:  $work/data/yishen/replays/" out

# A user the system names no home for (a number of no account here, which only root can take on):
# the lists say nothing is kept, and read nowhere else.
if [ "$(id -u)" -eq 0 ]; then
    nobody() { setpriv --reuid 54321 --regid 54321 --clear-groups env -u HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME "$@"; }
    nobody "$game" --replays > out 2> err < /dev/null
    check "no home: --replays says none are kept" bash -c "test $? -eq 0 && grep -q '^No replays kept: there is no home' out"
    nobody "$game" --records > out 2> err < /dev/null
    check "no home: --records says none are kept" bash -c "test $? -eq 0 && grep -q '^No records kept: there is no home' out"
fi

# Printed where it cannot go: one line and a failure status, as the simulator does.
for option in --records --replays --help --version; do
    "$game" $option < /dev/null > /dev/full 2> err
    status=$?
    check "$option > /dev/full: status 1 ($status)" test "$status" -eq 1
    check "$option > /dev/full: one line says so" bash -c \
        "test \$(grep -c 'cannot write the standard output: No space left on device' err) -eq 1"
done

# ---- the simulator's replays ----------------------------------------------------------

cp "$replays/op2_pause.txt" r.txt
"$sim" --replay r.txt --trace whole.jsonl > /dev/null 2> err
check "a stored replay plays without a word" test ! -s err
(
    ulimit -v 1000000
    "$sim" --replay /dev/zero > /dev/null 2> err
    echo $? > status
)
check "--replay /dev/zero: status 2 ($(cat status))" test "$(cat status)" -eq 2
check "--replay /dev/zero: one line naming it" bash -c \
    "test \$(wc -l < err) -eq 1 && grep -qF '/dev/zero: larger than 64 MB' err"
sed 's/^#! seed 777$/#! rand-state 12x/' r.txt > damaged.txt
"$sim" --replay damaged.txt > /dev/null 2> err
check "a damaged directive: status 2, its file and line named as written" bash -c \
    "test $? -eq 2 && grep -qF 'damaged.txt:2: #! rand-state takes a whole number' err"
# Cut in the middle of its last line: it plays to the line before, and says so.
head -c -4 r.txt > cut.txt
head -n -1 r.txt > whole_lines.txt
lines=$(wc -l < r.txt)
"$sim" --replay cut.txt --trace cut.jsonl > /dev/null 2> err
check "a replay cut mid-line plays (status $?)" test -s cut.jsonl
check "and says where it stops" grep -qF "cut.txt:$lines: the replay's last line is cut short; it plays to line $((lines - 1))" err
"$sim" --replay whole_lines.txt --trace whole_lines.jsonl > /dev/null 2>&1
check "to its last whole line" cmp -s cut.jsonl whole_lines.jsonl
# Kept by another version: one line, and played all the same.
(echo '#! version 0.0-other' && cat r.txt) > other.txt
"$sim" --replay other.txt --trace other.jsonl > /dev/null 2> err
check "another version's replay says so in one line" bash -c \
    "test \$(wc -l < err) -eq 1 && grep -qF 'other.txt:1: kept by yishen 0.0-other; this is yishen' err"
check "and plays as it always did" cmp -s other.jsonl whole.jsonl
version=$("$game" --version | cut -d' ' -f2)
(echo "#! version $version" && cat r.txt) > ours.txt
"$sim" --replay ours.txt --trace ours.jsonl > /dev/null 2> err
check "this version's replay plays without a word" test ! -s err

# A limit of frames at a screen that waits for a click: frames have stopped, so the quiet minute ends it.
timeout 120 "$sim" --seed 1 --from OrbAppraisal --max-frames 100000 > /dev/null 2> err
check "--max-frames at a waiting screen ends by itself (status $?)" grep -q 'nothing has happened for a minute' err

summary
