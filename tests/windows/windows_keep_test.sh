# What the player keeps, with the Windows build under wine in a prefix of the
# test's own (so %APPDATA% is a fresh folder inside it): yishen.exe --version,
# --help, --records and --replays print in the wine console; a settings file in
# %APPDATA%\yishen that binds fire to J alone is read (J held fires, and the
# attempt's kept replay hears Z) and written back with what it does not know;
# the window opens fullscreen when kept so and F11 gives it the kept size and
# place, a drag of its frame is saved as it ends (tests/windows/windows_drag.cpp) and a
# move from outside written back as the game ends, a place on a monitor that
# is gone opens it on the display; a gone game's temporary file is cleared at a
# game's start and a running process's kept; F1 on the start screen opens the settings screen, a
# click there is saved at once and its fullscreen row covers the display.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
# This test's own prefix, so %APPDATA% starts empty.
prefix="$work/prefix"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/windows_build.sh"
at_exit wine_cleanup

need_cross_build
cd "$work" || exit 1

# The window's display first, so the prefix's one wine server has it from the start.
windows=true
start_virtual_display || { windows=false; unset DISPLAY; }

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
win() { LC_ALL=zh_CN.UTF-8 wine "$@"; }
# Windows' console lines end in CR LF.
console() { win "$stage/yishen.exe" "$@" < /dev/null 2>&1 | tr -d '\r'; }
started=$(date +%s%N)
appdata=$(win cmd /c echo %APPDATA% 2> /dev/null | tr -d '\r')
echo "fresh prefix: $((($(date +%s%N) - started) / 1000000)) ms; %APPDATA% is $appdata"
folder="$(wine winepath.exe -u "$appdata" 2> /dev/null | tr -d '\r')/yishen"
check "%APPDATA% is inside the fresh prefix ($folder)" bash -c "[[ '$folder' == '$WINEPREFIX'/* ]]"

# ---- the console -----------------------------------------------------------------

console --version > version
check "--version: one line" grep -qxE 'yishen [0-9]+\.[0-9]+' version
console --help > help
check "--help lists the options and names %APPDATA%\\yishen\\settings.toml" bash -c \
    "grep -q -- '--records' help && grep -q -- '--practice K' help &&
     grep -qiF 'Settings: ${appdata//\\//}/yishen/settings.toml' help"
check "--help and --version touch no file" test ! -e "$folder"
console --replays > replays
check "--replays with none yet says so" grep -q '^No replays yet' replays
console --records > records
check "--records with none yet says so" grep -q 'No records yet' records
mkdir -p "$folder"
printf 'version = 1\n[[win]]\nkind = "story"\noperation = 2\ndifficulty = 4\nscore = 123456\nhits = 3\nseconds = 95\n' \
    > "$folder/records.toml"
# A save of a game long gone, cut short: no wine process has a number this large.
echo half > "$folder/records.toml.tmp-999996"
console --records > records
check "--records prints the table of the records file" grep -qE '^ +2 +4 +123456 +3 +95 s$' records
check "--records only reads: a gone game's temporary file is left for a game to clear" \
    test -e "$folder/records.toml.tmp-999996"

if ! $windows; then
    summary
    exit
fi

# ---- the real game in a window ---------------------------------------------------

for tool in xdotool xwininfo convert g++; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (tools/setup.sh test installs it)"; exit 1; }
done
build_window_probe
drag="$work/windows_drag.exe"
"$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++)" -O2 -static \
    -o "$drag" "$src/tests/windows/windows_drag.cpp" || {
    echo "FAIL: the drag helper does not build"
    exit 1
}

# start NAME ARGS...: yishen.exe in the background, NAME.in on its standard
# input; when it ends, NAME.exit holds its status.
start() {
    local name=$1
    shift
    (
        LC_ALL=zh_CN.UTF-8 wine "$stage/yishen.exe" "$@" < "$name.in" > "$name.out" 2> "$name.err" &
        echo $! > "$name.pid"
        wait $!
        echo "$?" > "$name.exit"
    ) &
}
window() { game_window "$1.exit"; } # the game's window id once mapped, empty after 30 s or once it ended
# closes NAME WINDOW: the close button ends the game with status 0 within 10 s.
closes() {
    "$probe" close "$2"
    for _ in $(seq 200); do
        [ -s "$1.exit" ] && break
        sleep 0.05
    done
    check "$1: status 0 once the window is closed ($(cat "$1.exit" 2> /dev/null))" \
        test "$(cat "$1.exit" 2> /dev/null)" = 0
}
# geometry ID: the window's client as WxH+X+Y on the display.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h "+" x "+" y }'
}
has_geometry() { # ID WxH+X+Y: waits up to 5 s for the window to stand so
    for _ in $(seq 100); do
        [ "$(geometry "$1")" = "$2" ] && return 0
        sleep 0.05
    done
    echo "the window is $(geometry "$1")"
    return 1
}
on_display() { # WxH+X+Y: 720 x 810, wholly on the 1280 x 1024 display
    local w h x y
    IFS='x+' read -r w h x y <<< "$1"
    ((w == 720 && h == 810 && x >= 0 && y >= 0 && x + w <= 1280 && y + h <= 1024))
}
saved() { # LINE: waits up to 5 s for the settings file to hold that line
    for _ in $(seq 100); do
        tr -d '\r' < "$folder/settings.toml" 2> /dev/null | grep -qxF "$1" && return 0
        sleep 0.05
    done
    return 1
}
# A process's number in wine (the game's own unless named), from the debugger's list of processes.
game_pid() {
    local hex
    hex=$(wine winedbg --command "info proc" 2> /dev/null | tr -d '\r' | awk "/'${1:-yishen.exe}'/ { print \$1; exit }")
    [ -n "$hex" ] && echo $((16#${hex#=}))
}
# The settings file as the player might leave it: fire on J alone, what this
# version does not know, in a section of its own and in one of ours, and the
# window left fullscreen, having been 600 x 675 at (40, 30) before.
printf '[keys]\nfire = ["J"]\n[sound]\ncolour = "red"\n[extra]\nnote = "kept"\n' > "$folder/settings.toml"
printf '[window]\nfullscreen = true\nwidth = 600\nheight = 675\nposition = [40, 30]\n' >> "$folder/settings.toml"

# Operation 2 alone, the first hit ending the attempt (difficulty 1000000):
# standing still it is not hit for a long while; firing, within seconds.
printf '2\n1000000\n' > practice.in
start practice --practice 2
id=$(window practice)
check "practice: the window appears" test -n "$id"
if [ -n "$id" ]; then
    xdotool windowfocus --sync "$id"
    check "practice: kept fullscreen, the window opens over the display" has_geometry "$id" 1280x1024+0+0
    xdotool key F11
    check "practice: F11 gives it its kept size and place" has_geometry "$id" 600x675+40+30
    check "practice: and the switch is saved at once" saved 'fullscreen = false'
    # Dragged by its frame: saved as the player lets go, while the game runs.
    win "$drag" 64 38 > /dev/null
    check "practice: a drag is saved once it ends" saved 'position = [64, 38]'
    # Moved from outside, as a window manager would: written back as the game ends.
    xdotool windowmove "$id" 80 50
    has_geometry "$id" 600x675+80+50 > /dev/null
    xdotool keydown j
    for _ in $(seq 400); do # 20 s
        ls "$folder/replays/"*-op2-*.txt > /dev/null 2>&1 && break
        sleep 0.05
    done
    xdotool keyup j
    kept=$(ls "$folder/replays/"*-op2-d1000000-lost.txt 2> /dev/null | head -n 1)
    check "practice: J held fires, and the lost attempt is kept as a replay" test -n "$kept"
    check "practice: the replay hears J as the game's fire key, Z" grep -q ' down Z$' "${kept:-/dev/null}"
    console --replays > replays
    check "--replays lists the kept replay" grep -qF "$(basename "${kept:-none}")" replays
    closes practice "$id"
fi
tr -d '\r' < "$folder/settings.toml" > settings.lf 2> /dev/null
written_back() { # toml++ writes the strings it keeps in single quotes
    grep -qx 'version = 1' settings.lf && grep -qxF 'fire = ["J"]' settings.lf &&
        grep -qxE "colour = (\"red\"|'red')" settings.lf && grep -qxE "note = (\"kept\"|'kept')" settings.lf &&
        grep -qxF 'width = 600' settings.lf && grep -qxF 'position = [80, 50]' settings.lf
}
check "the settings file is written back as the game ends, J kept, the unknown keys too, the place" written_back
# Left on a monitor since unplugged: the window must open where it is seen.
printf '[window]\nposition = [-5000, 9000]\n' > "$folder/settings.toml"

# F1 over the start screen. Its picture, reached with Space held through the
# title's stages, as the simulator draws it at the window's size (choice 2: 720 x 810).
echo '0ms down Space' > space.script
"$bin/yishen-sim" --answers "2 4" --script space.script --shot 12000ms:start.png --max-ms 12100 > /dev/null 2>&1
convert start.png -filter Point -resize '720x810!' start.ppm
printf '2\n4\n' > start.in
# A running process's temporary file stays while the game's start clears the folder; the gone one's goes.
pid=$(game_pid services.exe)
check "wine's services.exe is listed ($pid)" test -n "$pid"
echo half > "$folder/records.toml.tmp-${pid:-0}"
start start
id=$(window start)
check "start: the window appears" test -n "$id"
if [ -n "$id" ]; then
    check "start: a running process's temporary file stays, a gone one's goes" bash -c \
        "test -e '$folder/records.toml.tmp-${pid:-0}' -a ! -e '$folder/records.toml.tmp-999996'"
    rm -f "$folder/records.toml.tmp-${pid:-0}"
    opened=$(geometry "$id")
    check "start: kept on a monitor that is gone, the window opens on the display ($opened)" on_display "$opened"
    xdotool windowfocus --sync "$id"
    xdotool keydown space # through the title's stages
    check "start: the start screen is reached" "$probe" wait "$id" start.ppm 30 25000
    xdotool keyup space
    # F1 while the start picture is still being revealed is the title's, which
    # lets it go (and under a recording it is handed on a moment after the
    # press): pressed again until the settings screen shows.
    f1_opens() {
        for _ in 1 2 3 4 5; do
            xdotool key F1
            "$probe" wait "$id" start.ppm 150 1000 differ && return 0
        done
        return 1
    }
    check "start: F1 opens the settings screen over it" f1_opens
    # The master volume's row, left half (logical 200, 197; the picture is 0.9 of it): 10 % less.
    xdotool mousemove --window "$id" 180 177 click 1
    check "start: the change is saved at once into %APPDATA%\\yishen\\settings.toml" saved 'volume = 90'
    # The fullscreen row (logical 200, 352): the window covers the display, saved at once; F11 gives it back.
    before=$(geometry "$id")
    xdotool mousemove --window "$id" 180 317 click 1
    check "start: the settings screen's fullscreen row covers the display" has_geometry "$id" 1280x1024+0+0
    check "start: and is saved at once" saved 'fullscreen = true'
    xdotool key F11
    check "start: F11 gives the window back its size and place" has_geometry "$id" "$before"
    xdotool key F1
    check "start: F1 again gives the start screen back" "$probe" wait "$id" start.ppm 30 5000
    closes start "$id"
fi
# Kept far larger than the display (16384 x 16384): it opens within the work area.
printf '[window]\nwidth = 16384\nheight = 16384\n' > "$folder/settings.toml"
printf '2\n4\n' > big.in
start big
id=$(window big)
check "big: the window appears" test -n "$id"
if [ -n "$id" ]; then
    fits() {
        local w h x y
        IFS='x+' read -r w h x y <<< "$(geometry "$id")"
        ((w >= 160 && h >= 180 && x >= 0 && y >= 0 && x + w <= 1280 && y + h <= 1024))
    }
    check "big: kept at 16384 x 16384, it opens within the display ($(geometry "$id"))" fits
    closes big "$id"
fi
check "the name it does not know in its own [sound] is said" grep -q 'sound.colour is not known' practice.err
check "no other warnings from the game" bash -c \
    "! cat practice.err start.err | grep -v -e '^yishen: no sound' -e 'sound.colour is not known' | grep -q '^yishen'"

summary
