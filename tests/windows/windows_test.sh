# The Windows build, cross-compiled with mingw-w64 and run under wine: the
# simulator's traces of operation 2 equal the Linux simulator's line for line,
# its pictures equal them outside the text, and the real yishen.exe asks its
# questions in UTF-8 (on a system set to code page 936), opens a 720 x 810 window for choice 2 on a
# virtual X display, draws the white first picture and the title card, and
# ends with status 0 when its window is closed; Alt+Enter and F11 cover the
# display and give the window back, a resized window keeps the picture between
# black bars with clicks mapped into it, and a focus loss mid-fight pauses; a
# gamepad moves the ship, clicks with A under its pointer, mutes with Back and
# lets go when pulled out; a recording of pads and a focus loss plays back on Linux.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
cross="$src/build-win"
prefix="$cross/wineprefix"
# The cross build, kept in build-win, so a second run only checks it.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/windows_build.sh"
at_exit wine_cleanup
need_cross_build
check "the package holds both executables and the image set" bash -c \
    "unzip -l '$cross/yishen-windows.zip' | grep -q ' yishen.exe$' &&
     unzip -l '$cross/yishen-windows.zip' | grep -q ' yishen-sim.exe$' &&
     unzip -l '$cross/yishen-windows.zip' | grep -q ' image/white.png$'"
# Nothing beyond what every Windows has: the runtimes are linked in.
imports=$(x86_64-w64-mingw32-objdump -p "$stage/yishen.exe" "$stage/yishen-sim.exe" | awk '/DLL Name:/ { print tolower($3) }' |
    sort -u | tr '\n' ' ')
check "only system DLLs are imported ($imports)" bash -c \
    "! tr ' ' '\n' <<< '$imports' | grep -v -E '^(kernel32|user32|gdi32|ole32|winmm|msvcrt)\.dll$|^$'"

# ---- wine ----------------------------------------------------------------------------

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko install prompts: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# The console in code page 936, as on a Chinese Windows.
win() { LC_ALL=zh_CN.UTF-8 wine "$@"; }
started=$(date +%s%N)
win cmd /c exit > /dev/null 2>&1
echo "wine start (creates the prefix the first time): $((($(date +%s%N) - started) / 1000000)) ms"

# Both simulators from the same folder, with the same answers and script.
cd "$work" || exit 1
cat > op2.script << 'SCRIPT'
# fire all along, wander, focus, answer chances now and then
f1 down Z
f200 down Left
f260 up Left
f400 down Right
f520 up Right
f700 down Shift
f900 up Shift
f1000 down Space
f1002 up Space
f1500 down Up
f1540 up Up
f2000 down Space
f2002 up Space
f2500 down Down
f2540 up Down
f3000 down Left
f3100 up Left
f4000 down Space
f4002 up Space
SCRIPT

compare_traces() { # NAME, then the simulator's options
    local name=$1 t0 linux_ms wine_ms
    shift
    t0=$(date +%s%N)
    "$bin/yishen-sim" --answers "1 4" --seed 1 --from RunOperation2 "$@" --trace "l_$name.jsonl" \
        > "l_$name.out" 2> "l_$name.err"
    local linux_status=$?
    linux_ms=$((($(date +%s%N) - t0) / 1000000))
    t0=$(date +%s%N)
    win "$stage/yishen-sim.exe" --answers "1 4" --seed 1 --from RunOperation2 "$@" --trace "w_$name.jsonl" \
        > "w_$name.out" 2> "w_$name.err"
    local wine_status=$?
    wine_ms=$((($(date +%s%N) - t0) / 1000000))
    echo "$name: $(wc -l < "l_$name.jsonl") trace lines; Linux $linux_ms ms, wine $wine_ms ms"
    check "$name: both simulators end with status 0 ($linux_status, $wine_status)" \
        test "$linux_status$wine_status" = 00
    if ! cmp -s "l_$name.jsonl" "w_$name.jsonl"; then
        echo "$name: first difference:"
        diff "l_$name.jsonl" "w_$name.jsonl" | head -n 4 | cut -c1-300
        check "$name: the wine trace equals the Linux one" false
    else
        passes=$((passes + 1))
    fi
    check "$name: every picture loaded under wine" bash -c "! grep -q 'cannot load' 'w_$name.err'"
}

# The whole operation won (no damage), bullets listed every frame.
compare_traces won --damage-base 0 --script op2.script --bullets
# Standing still: hits, the defeat scene and the second attempt.
compare_traces still --max-frames 3000 --bullets
check "still: the defeat scene and a second attempt are in it" bash -c \
    "grep -q '\"enter\":\"DefeatScene\"' l_still.jsonl && grep -q '\"attempt\":2' l_still.jsonl"
check "won: the operation is won and left" grep -q '"leave":"RunOperation2"' l_won.jsonl

# The same sound: the Windows simulator renders the mix the Linux one does, hits,
# defeat and all, to within the last place of the two C libraries' exp and pow.
"$bin/yishen-sim" --seed 1 --from RunOperation2 --max-frames 3000 --audio l_still.wav > /dev/null 2>&1
win "$stage/yishen-sim.exe" --seed 1 --from RunOperation2 --max-frames 3000 --audio w_still.wav > /dev/null 2>&1
difference=$(sox -m -v 1 l_still.wav -v -1 w_still.wav -n stats 2>&1 | awk '/^Pk lev dB/ {print $4}')
check "the sound under wine equals Linux's (difference peak $difference dBFS)" \
    awk -v p="$difference" 'BEGIN { exit !(p == "-inf" || p < -80) }'

# A picture of the same frame: equal outside the text (GDI and FreeType draw
# glyphs differently), where the shared raster code and WIC decoding are all.
# The clear look's words are in the band across the top; the field is below it.
"$bin/yishen-sim" --seed 1 --from RunOperation2 --shot 120:l_op.png --max-frames 121 > /dev/null 2>&1
win "$stage/yishen-sim.exe" --seed 1 --from RunOperation2 --shot 120:w_op.png --max-frames 121 > /dev/null 2>&1
check "the wine simulator writes its shot as a PNG" \
    test "$(head -c 8 w_op.png 2> /dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a
if command -v compare > /dev/null; then
    convert l_op.png -crop 800x830+0+70 +repage l_field.png
    convert w_op.png -crop 800x830+0+70 +repage w_field.png
    off=$(compare -metric AE l_field.png w_field.png null: 2>&1)
    check "the field below the HUD's words is the same picture ($off pixels differ)" test "$off" = 0
    # The plague's name, light on the band, is drawn by GDI about as large and where FreeType draws it.
    bright() { convert "$1" -crop 100x32+66+2 +repage -colorspace gray -threshold 80% -format "%[fx:round(mean*w*h)]" info:; }
    l_ink=$(bright l_op.png)
    w_ink=$(bright w_op.png)
    check "the name's ink: $w_ink pixels under wine, $l_ink on Linux" \
        test "$l_ink" -gt 20 -a "$((w_ink * 2))" -ge "$l_ink" -a "$w_ink" -le "$((l_ink * 2))"
fi

# The package unpacked under a Chinese folder name with a space, started from
# elsewhere: the pictures beside the executable are found through wide paths.
# (Wine takes the host's C.UTF-8 locale here, which can name that folder; its
# ANSI code page, 1252, cannot.)
mkdir -p "$work/游戏 目录" "$work/elsewhere"
cp -r "$stage/." "$work/游戏 目录/"
(cd "$work/elsewhere" && LC_ALL=C.UTF-8 wine "$work/游戏 目录/yishen-sim.exe" --from RunOperation2 \
    --max-frames 2 > moved.out 2> moved.err)
check "moved: status 0" test $? -eq 0
check "moved: every picture found beside the executable" bash -c \
    "test -f '$work/elsewhere/moved.err' && ! grep -q 'cannot load' '$work/elsewhere/moved.err'"

# Broken pictures in the working folder: a garbage file and a truncated one
# are refused by WIC with one warning each, and the run goes on.
mkdir -p "$work/broken/image/title"
echo garbage > "$work/broken/image/white.png"
head -c 3000 "$stage/image/title/title.png" > "$work/broken/image/title/title.png"
(cd "$work/broken" && win "$stage/yishen-sim.exe" --max-frames 2 --trace t.jsonl > broken.out 2> broken.err)
check "broken: status 0" test $? -eq 0
tr -d '\r' < "$work/broken/broken.err" > "$work/broken/broken.lf" # Windows text streams end lines in CR LF
check "broken: one warning for each broken picture, none for the others" bash -c \
    "grep -qF 'yishen: cannot load image/white.png: ' '$work/broken/broken.lf' &&
     grep -qF 'yishen: cannot load image/title/title.png: ' '$work/broken/broken.lf' &&
     test \$(grep -c 'cannot load' '$work/broken/broken.lf') -eq 2"
check "broken: the start-up still traced" grep -q '"startup"' "$work/broken/t.jsonl"
cd "$work" || exit 1

# ---- the real game in a window ---------------------------------------------------

if ! start_virtual_display; then
    [ "$failures" -eq 0 ] || exit 1
    exit 0
fi
# A wine server started by the headless runs keeps a desktop without a display;
# the window needs one started on this display.
wineserver -k 2> /dev/null

for tool in xdotool xwininfo xprop convert g++; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (tools/setup.sh test installs it)"; exit 1; }
done
build_window_probe

# The simulator's white first picture and title card (the flush of the card's
# 18th frame), at the window's size; GDI stretches with the nearest pixel.
"$bin/yishen-sim" --answers "2 4" --shot 0:white.png --shot 17:card.png --max-frames 18 > /dev/null 2>&1
convert white.png -filter Point -resize '720x810!' white.ppm
convert card.png -filter Point -resize '720x810!' card.ppm

# start NAME COMMAND...: a Windows program in the background, NAME.in on its
# standard input; when it ends, NAME.exit holds its status and the time.
start() {
    local name=$1
    shift
    touch "$name.in"
    (
        LC_ALL=zh_CN.UTF-8 wine "$@" < "$name.in" > "$name.out" 2> "$name.err" &
        echo $! > "$name.pid"
        wait $!
        echo "$? $(date +%s%N)" > "$name.exit"
    ) &
}

# window NAME: the id of the program's window once it is mapped (empty after 30 s, or once it ended).
window() { game_window "$1.exit"; }

# closes NAME WINDOW: the close button (WM_DELETE_WINDOW, as a window manager
# sends it) ends the program with status 0.
closes() {
    local name=$1 id=$2 t0 status t1
    t0=$(date +%s%N)
    "$probe" close "$id"
    for _ in $(seq 500); do
        [ -s "$name.exit" ] && break
        sleep 0.01
    done
    if [ ! -s "$name.exit" ]; then
        check "$name: the program ends once its window is closed" false
        return
    fi
    read -r status t1 < "$name.exit"
    echo "$name: closed, ended with status $status after $(((t1 - t0) / 1000000)) ms"
    check "$name: status 0 once the window is closed" test "$status" -eq 0
}

# ended NAME TENTHS: waits up to TENTHS tenths of a second for the program to end.
ended() {
    for _ in $(seq $(($2 * 2))); do
        [ -s "$1.exit" ] && return 0
        sleep 0.05
    done
    return 1
}

# In Chinese, whatever language a run before kept in the prefix's settings.
printf '2\n4\n' > game.in
start game "$stage/yishen.exe" --lang zh_CN
id=$(window game)
check "the window appears" test -n "$id"
if [ -n "$id" ]; then
    check "the window is titled 疫病之上有医神" bash -c "xprop -id $id _NET_WM_NAME | grep -qF '\"疫病之上有医神\"'"
    geometry=$(xwininfo -id "$id")
    check "choice 2 gives a 720 x 810 window" bash -c \
        "grep -q 'Width: 720$' <<< '$geometry' && grep -q 'Height: 810$' <<< '$geometry'"
    # Exactly white: the title card's first frames come within 0.3 of it.
    check "the first picture is the white one" "$probe" wait "$id" white.ppm 0.05 5000
    check "the title card is drawn" "$probe" wait "$id" card.ppm 0.3 10000
    closes game "$id"
fi
check "the questions were written in UTF-8, whatever the console's code page" bash -c \
    "grep -qF '选择分辨率' game.out && grep -qF '2.720x810' game.out && grep -qF '请谨慎选择' game.out"
# Without a sound device the game plays silent after saying so once.
check "no warnings from the game" bash -c "! grep -v '^yishen: no sound' game.err | grep -q '^yishen'"
check "at most one line about sound" test "$(grep -c '^yishen: no sound' game.err)" -le 1

# Keys come from GetAsyncKeyState: Space held through the X server skips the
# title stages, so the picture leaves white within 9 s (untouched, it stays
# white and pale for over 11 s). This game speaks English: its questions, the
# custom size's too, are asked in English, as UTF-8 on the Chinese code page.
printf '5\n720 810\n4\n' > space.in
start space "$stage/yishen.exe" --lang en
id=$(window space)
check "space: the window appears" test -n "$id"
if [ -n "$id" ]; then
    "$probe" wait "$id" white.ppm 0.3 5000 > /dev/null
    xdotool windowfocus --sync "$id"
    xdotool keydown space
    check "space: held, the title stages are skipped" "$probe" wait "$id" white.ppm 200 9000 differ
    xdotool keyup space
    closes space "$id"
fi
check "space: the questions are asked in English" bash -c "grep -qF 'Choose a window size:' space.out &&
    grep -qF 'Choose carefully:' space.out && grep -qF 'Type the width and the height' space.out"
check "space: not a Chinese character in them" python3 -c "
import re, sys
sys.exit(1 if re.search('[\u3001-\u303f\u3400-\u9fff\uff00-\uffef]', open('space.out', encoding='utf-8').read()) else 0)"

# Mouse messages carry window pixels: at 720 x 810 the start button spans
# 240..488 x 689..777, so a click at (480, 770) starts the game; were the pixels
# logical ones, (533, 855) would miss it, and so does a click at (100, 100).
start mouse "$stage/yishen-sim.exe" --window --answers "2 4" --from StartScreen --trace mouse.jsonl
id=$(window mouse)
check "mouse: the window appears" test -n "$id"
if [ -n "$id" ]; then
    sleep 0.5
    xdotool mousemove --window "$id" 100 100 click 1
    sleep 0.5
    check "mouse: a click beside the button leaves the start screen waiting" \
        bash -c "! grep -q '\"leave\":\"StartScreen\"' mouse.jsonl"
    xdotool mousemove --window "$id" 480 770
    sleep 1 # the button lights up
    xdotool click 1
    ended mouse 50
    check "mouse: a click on the button starts the game" grep -q '"leave":"StartScreen"' mouse.jsonl
    [ -s mouse.exit ] || closes mouse "$id"
fi

# Gamepads: wine shows no XInput device on a virtual display, so the kit's
# virtual pad (a slot the same XInput poll reads, KitPlugTestPad) drives the
# same code, plugged in and played by the simulator's --test-pad script. The
# right stick takes the pointer down to the window's edge, then slowly up across
# the start button, A pressed every few frames: a press starts the game only
# under the pointer on the button (where the pointer starts, it misses).
{
    echo "f0 test-pad ry=32767"
    echo "f60 test-pad ry=-20000"
    for k in $(seq 62 4 118); do
        echo "f$k test-pad ry=-20000 a"
        echo "f$((k + 2)) test-pad ry=-20000"
    done
    echo "f124 test-pad"
} > start_pad.txt
start pads "$stage/yishen-sim.exe" --window --answers "2 4" --from StartScreen --trace pads.jsonl \
    --test-pad start_pad.txt --max-frames 600
id=$(window pads)
check "pads: the window appears" test -n "$id"
if [ -n "$id" ]; then
    ended pads 150
    check "pads: A under the right stick's pointer on the button starts the game" \
        grep -q '"leave":"StartScreen"' pads.jsonl
    check "pads: the virtual pad was plugged in" bash -c "! grep -q 'no virtual pad' pads.err"
    [ -s pads.exit ] || closes pads "$id"
fi

# A recording in the Windows window (keys and the pad's buttons as window
# events through the recording tap, the paced virtual clock) plays back on
# Linux to the very trace the window run wrote. The virtual pad moves the ship
# down with its d-pad and up with its left stick, mutes with Back (red bars in
# the picture's corner) and is pulled out holding the stick: the ship stops.
# Then a focus loss pauses the fight, a click on the continue strip goes on,
# Right is held on the keyboard and M sounds again.
cat > rec_pad.txt << 'SCRIPT'
f0 test-pad
f20 test-pad down
f30 test-pad ly=-30000
f44 test-pad ly=-30000 back
f46 test-pad-out
SCRIPT
# appears FILE TEXT TENTHS: waits up to TENTHS tenths of a second for TEXT in FILE
# (the recording and the trace are written a whole line at a time).
appears() {
    for _ in $(seq $(($3 * 2))); do
        grep -qF -- "$2" "$1" 2> /dev/null && return 0
        sleep 0.05
    done
    return 1
}
start record "$stage/yishen-sim.exe" --window --seed 1 --from RunOperation2 --damage-base 0 --record rec.txt \
    --trace rec_w.jsonl --max-frames 200 --test-pad rec_pad.txt
id=$(window record)
check "record: the window appears" test -n "$id"
if [ -n "$id" ]; then
    xdotool windowfocus --sync "$id"
    check "record: the pad's d-pad and stick were recorded as keys, let go when it was pulled out" \
        appears rec.txt " up Up" 100
    "$probe" grab "$id" muted.ppm
    # Muted, the lit steps of the bars are red (200, 40, 40).
    red=$(convert muted.ppm -crop 223x50+557+20 +repage txt:- | grep -c '#C82828')
    check "record: Back muted the sound ($red red pixels in the corner)" test "$red" -gt 100
    xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id/ { print $4 }')"
    check "record: the focus loss was recorded" appears rec.txt " blur" 50
    xdotool windowfocus --sync "$id"
    xdotool mousemove --window "$id" 400 870 click 1
    check "record: the click on the continue strip was recorded" appears rec.txt " press 400 870" 50
    # The pause screen's strip folds away before the fight's frames go on.
    paused=$(awk '$2 == "blur" { print substr($1, 2) }' rec.txt)
    check "record: the fight goes on after the pause" appears rec_w.jsonl "\"frame\":$((paused + 1))," 50
    xdotool keydown Right
    sleep 0.5
    xdotool keyup Right
    # M, a window key the recording never hears, sounds again what Back muted: gold steps.
    xdotool key m
    sleep 0.2
    "$probe" grab "$id" unmuted.ppm
    gold=$(convert unmuted.ppm -crop 223x50+557+20 +repage txt:- | grep -c '#E8C85A')
    check "record: M unmuted it ($gold gold pixels in the corner)" test "$gold" -gt 100
    ended record 100
    check "record: the run ends at its frame limit" test -s record.exit
    check "record: Right was recorded as a key" bash -c "grep -q ' down Right' rec.txt && grep -q ' up Right' rec.txt"
    # Down held first, Up (let go by the pull-out) last.
    check "record: the pad's keys in order: Down, then Up" bash -c \
        "grep -E ' (down|up) (Down|Up)$' rec.txt | cut -d' ' -f2- | sed -n '1p;\$p' | tr '\n' , | grep -qx 'down Down,up Up,' &&
         test \$(grep -c -E ' (down|up) (Down|Up)$' rec.txt) -eq 4"
    "$bin/yishen-sim" --replay rec.txt --trace rec_l.jsonl > /dev/null 2>&1
    check "record: the Linux replay gives the window run's trace" cmp -s rec_w.jsonl rec_l.jsonl
    check "record: the pause screen opened and the fight went on to its end" bash -c \
        "grep -q '\"enter\":\"PauseScreen\"' rec_l.jsonl && grep -q '\"leave\":\"PauseScreen\"' rec_l.jsonl &&
         grep -q '^{\"op\":2,.*\"frame\":199,' rec_l.jsonl"
    check "record: the player moved right in it" grep -q '"player":\[4[2-9][0-9],[0-9]*\]' rec_l.jsonl
    # The ship's heights: down past its start, up above it, then still once the pad is gone.
    heights=$(grep -o '"frame":[0-9]*,.*"player":\[[0-9]*,[0-9]*\]' rec_l.jsonl |
        sed -E 's/"frame":([0-9]+),.*"player":\[[0-9]+,([0-9]+)\]/\1 \2/')
    check "record: the d-pad moved the ship down" awk '$2 > 760 { found = 1 } END { exit !found }' <<< "$heights"
    check "record: the stick moved it up" awk '$2 < 640 { found = 1 } END { exit !found }' <<< "$heights"
    out=$(awk '$2 == "up" && $3 == "Up" { print substr($1, 2) }' rec.txt)
    check "record: pulled out, the pad let go: the ship stays at one height" \
        test "$(awk -v out="$out" '$1 > out { print $2 }' <<< "$heights" | sort -u | wc -l)" -eq 1
fi

# ---- the window's comforts, as on Linux ----------------------------------------

size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
has_size() { # ID WxH: waits up to 3 s for the window to have that size
    for _ in $(seq 60); do
        [ "$(size "$1")" = "$2" ] && return 0
        sleep 0.05
    done
    echo "the window is $(size "$1")"
    return 1
}
# mean LEFT WIDTH: the grabbed window's mean brightness over columns LEFT .. LEFT+WIDTH, 0 .. 1.
mean() { convert resized.ppm -crop "$2x700+$1+0" +repage -colorspace gray -format "%[fx:mean]" info:; }

# Alt+Enter and F11 lay the window over the display and give it back its size
# and place; resized, the picture keeps its shape between black bars, and a
# click maps back to the game's pixels: at 1200 x 700 the 720 x 810 picture is
# 622 x 700 at x = 289, so the start button's (480, 770) is at (704, 665).
start comfort "$stage/yishen-sim.exe" --window --answers "2 4" --from StartScreen --trace comfort.jsonl
id=$(window comfort)
check "comfort: the window appears" test -n "$id"
if [ -n "$id" ]; then
    sleep 0.5
    xdotool windowfocus --sync "$id"
    place=$(xwininfo -id "$id" | awk '/Absolute upper-left/ { printf "%s,", $4 }')
    xdotool key F11
    check "F11: the window covers the display" has_size "$id" 1280x1024
    xdotool key F11
    check "F11 again: the window is 720 x 810 again" has_size "$id" 720x810
    # Enter pressed and let go inside Alt: xdotool's alt+Return lets Alt go first,
    # and a game loaded enough to miss the moment both were down took the Enter
    # still held as a fresh press on the start screen.
    xdotool keydown alt key Return keyup alt
    check "Alt+Enter: the window covers the display" has_size "$id" 1280x1024
    xdotool keydown alt key Return keyup alt
    check "Alt+Enter again: the window is 720 x 810 again" has_size "$id" 720x810
    check "back in the same place" test "$(xwininfo -id "$id" | awk '/Absolute upper-left/ { printf "%s,", $4 }')" = "$place"
    xdotool windowsize "$id" 1200 700
    check "the window can be resized to 1200 x 700" has_size "$id" 1200x700
    xdotool windowmove "$id" 0 0 # all of it on the display, for the grab
    sleep 0.5
    "$probe" grab "$id" resized.ppm
    check "resized: a black bar on the left ($(mean 0 285))" test "$(mean 0 285)" = 0
    check "resized: a black bar on the right ($(mean 915 285))" test "$(mean 915 285)" = 0
    check "resized: the picture between them ($(mean 295 610))" awk "BEGIN { exit !($(mean 295 610) > 0.2) }"
    check "resized: the start screen still waits" bash -c "! grep -q '\"leave\":\"StartScreen\"' comfort.jsonl"
    xdotool mousemove --window "$id" 704 665
    sleep 1 # the button lights up
    # Its flicker (30 unpaced frames, slow when GDI stretches the picture under a
    # loaded wine) may outlast that second, and a click during it is dropped:
    # then one more, still on the same spot.
    for _ in 1 2 3; do
        xdotool click 1
        ended comfort 20 && break
    done
    check "resized: a click on the button's place in the picture starts the game" \
        grep -q '"leave":"StartScreen"' comfort.jsonl
    [ -s comfort.exit ] || closes comfort "$id"
fi

# Losing focus mid-fight opens the pause screen, as Esc would.
start focus "$stage/yishen-sim.exe" --window --seed 1 --from RunOperation2 --damage-base 0 --max-ms 4000 \
    --trace focus.jsonl
id=$(window focus)
check "focus: the window appears" test -n "$id"
if [ -n "$id" ]; then
    sleep 1
    xdotool windowfocus --sync "$id"
    sleep 0.5
    xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id/ { print $4 }')"
    ended focus 100
    check "focus lost mid-fight: the pause screen opens" grep -q '^{"enter":"PauseScreen"' focus.jsonl
    [ -s focus.exit ] || closes focus "$id"
fi

summary
