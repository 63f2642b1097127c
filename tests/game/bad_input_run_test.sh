# Bad surroundings through the programs themselves: no image folder, broken
# pictures (truncated, a flipped bit, a lying size header, empty, not a PNG),
# missing font faces, no display, bad simulator scripts. Each has one clear
# line and, where the game can go on, a game that goes on.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
game="$YISHEN_BIN/yishen"
images="$YISHEN_BIN/../image"

# Dark share (0..1) of a box of a picture: PNG WxH+X+Y.
dark() { convert "$1" -crop "$2" +repage -colorspace Gray -threshold 50% -format '%[fx:1-mean]' info:; }
more_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# A copy of the simulator beside a picture folder of our own: the game looks in
# the working directory, then beside its executable, so nothing else is seen.
# The installed data directory comes last; a system install would hide nothing
# of a broken file but would fill in missing ones.
installed=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$YISHEN_BIN/../CMakeCache.txt" 2> /dev/null)/share/yishen/image

# ---- no image folder -------------------------------------------------------------

mkdir -p "$work/bare/bin"
cp "$sim" "$work/bare/bin/"
if [ -d "$installed" ]; then
    echo "NOTE: $installed exists, so a missing image folder cannot be tried here"
else
    (cd "$work/bare" && ./bin/yishen-sim --from RunOperation2 --max-frames 60 --trace t.jsonl > /dev/null 2> err)
    status=$?
    check "no image folder: status 0" test "$status" -eq 0
    check "no image folder: the operation runs its 60 frames" test "$(grep -c '^{"op":' "$work/bare/t.jsonl")" -eq 60
    check "no image folder: only warnings on stderr" bash -c "! grep -v '^yishen: cannot load image/' '$work/bare/err'"
    check "no image folder: one line for each picture" test "$(sort -u "$work/bare/err" | wc -l)" -eq \
        "$(wc -l < "$work/bare/err")"
    for file in white.png crarcter/doctor_mask.png player.png cross_mask.png background/2.png; do
        check "no image folder: $file named" grep -qF "yishen: cannot load image/$file: tried " "$work/bare/err"
    done
fi

# ---- broken pictures -------------------------------------------------------------

mkdir -p "$work/broken/bin"
cp "$sim" "$work/broken/bin/"
cp -r "$images" "$work/broken/image"
cd "$work/broken/image" || exit 1
# Truncated halfway.
perl -e 'truncate($ARGV[0], int((-s $ARGV[0]) / 2)) or die' white.png
# One bit flipped in the middle of the picture data.
perl -e 'open(my $h, "+<:raw", $ARGV[0]) or die; my $at = int((-s $ARGV[0]) / 2); seek($h, $at, 0);
    read($h, my $b, 1); seek($h, $at, 0); print $h chr(ord($b) ^ 0x10)' title/title.png
# Size headers that lie, with their checksums mended so only the size is wrong:
# twice as wide as the data, and the largest picture the kit would accept.
header() { # FILE WIDTH-EXPRESSION HEIGHT-EXPRESSION (perl, over $w and $h)
    perl -MCompress::Zlib -e 'open(my $f, "+<:raw", $ARGV[0]) or die; read($f, my $d, 33);
        my ($w, $h) = unpack("NN", substr($d, 16, 8));
        substr($d, 16, 8) = pack("NN", eval $ARGV[1], eval $ARGV[2]);
        substr($d, 29, 4) = pack("N", crc32(substr($d, 12, 17))); seek($f, 0, 0); print $f $d' "$@"
}
header crarcter/doctor.png '$w * 2' '$h'
header crarcter/kami.png 16384 16384
: > title/title3.png
echo "not a picture" > crarcter/assistant.png
cd "$work/broken" || exit 1
./bin/yishen-sim --look classic --max-frames 20 --shot 0:first.png --trace t.jsonl > /dev/null 2> err
status=$?
cd "$work" || exit 1
check "broken pictures: status 0" test "$status" -eq 0
check "broken pictures: the title runs on to frame 20" grep -q '"enter":"TitleSequence"' "$work/broken/t.jsonl"
for file in white.png title/title.png crarcter/doctor.png crarcter/kami.png title/title3.png crarcter/assistant.png; do
    check "broken pictures: one line for $file" test "$(grep -cF "yishen: cannot load image/$file: " "$work/broken/err")" -eq 1
done
check "broken pictures: nothing else on stderr" test "$(wc -l < "$work/broken/err")" -eq 6
# The white picture is lost, so the first picture is the empty buffer; the rest is drawn as usual.
check "broken pictures: the lost white picture leaves the first frame black" test \
    "$(convert "$work/broken/first.png" -format '%[fx:maxima]' info:)" = 0

# ---- missing font faces --------------------------------------------------------

# The first line of scene one, at frame 100, is drawn in the dialogue face (in the
# classic look, which draws no box behind it).
line_box=300x30+260+482
"$sim" --look classic --seed 1 --from SceneOne --shot 100:"$work/font-usual.png" --max-frames 101 > /dev/null 2>&1
# Only the CJK sans installed: neither the dialogue face nor its handwriting stand-in.
cat > "$work/noto.conf" << EOF
<?xml version="1.0"?>
<fontconfig><dir>/usr/share/fonts/opentype/noto</dir><cachedir>$work/fc-cache</cachedir></fontconfig>
EOF
FONTCONFIG_FILE="$work/noto.conf" "$sim" --look classic --seed 1 --from SceneOne --shot 100:"$work/font-sans.png" \
    --max-frames 101 > /dev/null 2> "$work/font-sans.err"
check "sans only: no warning" test ! -s "$work/font-sans.err"
check "sans only: the line is drawn" more_than "$(dark "$work/font-sans.png" "$line_box")" 0.05
check "sans only: in another face than usual" bash -c \
    "test \"\$(compare -metric AE '$work/font-usual.png' '$work/font-sans.png' null: 2>&1)\" -gt 500"
# No fonts at all: one line, no text, and the game goes on.
cat > "$work/none.conf" << EOF
<?xml version="1.0"?>
<fontconfig><cachedir>$work/fc-cache</cachedir></fontconfig>
EOF
FONTCONFIG_FILE="$work/none.conf" "$sim" --look classic --seed 1 --from SceneOne --shot 100:"$work/font-none.png" \
    --max-frames 400 --trace "$work/font-none.jsonl" > /dev/null 2> "$work/font-none.err"
status=$?
check "no fonts: status 0" test "$status" -eq 0
check "no fonts: one line" test "$(cat "$work/font-none.err")" = "kit: no font could be loaded, text will not be drawn"
check "no fonts: no text drawn" test "$(dark "$work/font-none.png" "$line_box")" = 0
check "no fonts: the scene goes on to its third line" test "$(grep -c '^{"present":' "$work/font-none.jsonl")" -ge 3

# ---- no display ------------------------------------------------------------------

printf '1\n4\n' > "$work/answers"
for display in unset :9876; do
    if [ "$display" = unset ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" < "$work/answers" > "$work/out" 2> "$work/err"
    else
        env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=$display "$game" < "$work/answers" > "$work/out" 2> "$work/err"
    fi
    status=$?
    check "display $display: status 1" test "$status" -eq 1
    check "display $display: one line" test "$(wc -l < "$work/err")" -eq 1
    check "display $display: says so" grep -q '^yishen: cannot open a window: no display' "$work/err"
    check "display $display: the questions came first" grep -qF "请谨慎选择" "$work/out"
done

# ---- bad simulator scripts -----------------------------------------------------

# Each bad line comes fourth, after a comment, a blank line and a good event.
while IFS= read -r bad; do
    printf '# warm-up\n\nf1 down Z\n%s\nf9 up Z\n' "$bad" > "$work/script.txt"
    "$sim" --script "$work/script.txt" --max-frames 1 > /dev/null 2> "$work/err"
    status=$?
    check "script '$bad': status 2" test "$status" -eq 2
    check "script '$bad': one line naming line 4" bash -c \
        "test \$(wc -l < '$work/err') -eq 1 && grep -qF '$work/script.txt:4: ' '$work/err'"
done << 'LINES'
f1 down
f1 down Z Z
f-1 down Z
f down Z
ms down Z
-5ms down Z
f99999999999999999999 down Z
10s down Z
f1
f1 move 1
f1 move 1 y
f1 move 40000 1
f1 press 1 2 3
f1 release 1.5 2
f1 jump
down Z f1
LINES
printf 'f1 down Z\r\nf2 up Z\r\n' > "$work/crlf.txt"
"$sim" --script "$work/crlf.txt" --max-frames 3 > /dev/null 2> "$work/err"
check "script with CRLF line ends runs" test $? -eq 0
: > "$work/empty.txt"
"$sim" --script "$work/empty.txt" --max-frames 1 > /dev/null 2> "$work/err"
check "empty script runs" test $? -eq 0
head -c 3000 /dev/urandom | tr -d '\n#' > "$work/noise.txt"
"$sim" --script "$work/noise.txt" --max-frames 1 > /dev/null 2> "$work/err"
status=$?
check "noise script: status 2" test "$status" -eq 2
check "noise script: one line naming line 1" grep -qF "$work/noise.txt:1: " "$work/err"

summary
