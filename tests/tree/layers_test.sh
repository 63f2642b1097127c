# Includes in src/ point down the house, one floor a rank: the kit; audio; play;
# look, dialogue, keep and replay; operations, story, skills and screens; game.
# A file may include its own floor or below.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"

rank() {
    case $1 in
        kit) echo 0 ;;
        audio) echo 1 ;;
        play) echo 2 ;;
        look | dialogue | keep | replay) echo 3 ;;
        operations | story | skills | screens) echo 4 ;;
        game) echo 5 ;;
        sim) echo 6 ;; # tools/sim: the simulator, over the whole game
        *) echo "" ;;
    esac
}

# Prints every include of a tree that points up, into a folder with no rank, or
# into no folder the build searches: the file's own, then src/ (the -I of every
# target). Files outside the tree (a tool's folder) are given their floor by name.
upward_includes() { # src root, [a folder outside it and its floor]
    local root=$1 files=${2:-$1} floor=${3:-} file dir inc target from to
    while IFS= read -r file; do
        from=${file#"$root"/}
        from=${floor:-${from%%/*}}
        dir=$(dirname "$file")
        while IFS= read -r inc; do
            if [ -e "$dir/$inc" ]; then target=$(realpath -m --relative-to="$root" "$dir/$inc")
            elif [ -e "$root/$inc" ]; then target=$inc
            else
                echo "$file: $inc (found in no folder the build searches)"
                continue
            fi
            # A tool's own header beside it is its own floor.
            case $target in ../*) [ -n "$floor" ] && continue ;; esac
            to=${target%%/*}
            if [ -z "$(rank "$from")" ] || [ -z "$(rank "$to")" ]; then
                echo "$file: $inc (no rank for ${from} or ${to})"
            elif [ "$(rank "$to")" -gt "$(rank "$from")" ]; then
                echo "$file: $inc points up (${from} -> ${to})"
            fi
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    done < <(find "$files" -type f \( -name '*.cpp' -o -name '*.h' \))
}

upward_includes "$YISHEN_SOURCE/src" > "$work/found"
upward_includes "$YISHEN_SOURCE/src" "$YISHEN_SOURCE/tools/sim" sim >> "$work/found"
cat "$work/found"
check "no include in src/ or tools/sim points up or nowhere" test ! -s "$work/found"

# Play reports what happened and the looks draw it: no file of play calls the
# kit's drawing, text, presenting or picture loading (comments aside): its pictures are the looks'.
drawing_calls() { # a play folder
    local file
    for file in "$1"/*.cpp "$1"/*.h; do
        [ -e "$file" ] || continue
        sed 's://.*$::' "$file" | grep -nE '(^|[^A-Za-z0-9_.>])(cleardevice|setbkcolor|setbkmode|settextcolor|setlinecolor|setfillcolor|settextstyle|line|moveto|linerel|circle|arc|fillcircle|fillrectangle|solidcircle|solidrectangle|solidroundrect|solidpie|solidpolygon|outtextxy|putimage|loadimage|LoadMaskedSprite|BeginBatchDraw|FlushBatchDraw|EndBatchDraw|Kit(Put|Shade|Blend|ThickArc)[A-Za-z]*|Draw(Masked|AnimatedSprite)[A-Za-z]*)[[:space:]]*\(' |
            sed "s|^|$file:|"
    done
}
drawing_calls "$YISHEN_SOURCE/src/play" > "$work/drawing"
cat "$work/drawing"
check "no file of play draws, presents or loads a picture" test ! -s "$work/drawing"
mkdir -p "$work/p"
printf 'void F() {\n    Report(FightEvents.present); // the ring: circle(x, y, r)\n    a.line(1);\n}\n' > "$work/p/quiet.cpp"
printf 'void G() {\n    circle((int)x, (int)y, r);\n    FlushBatchDraw();\n}\n' > "$work/p/loud.cpp"
drawing_calls "$work/p" > "$work/drawing_fixture"
check "a play file's drawing and presenting calls are each named" \
    test "$(grep -c "^$work/p/loud.cpp:" "$work/drawing_fixture")" -eq 2
check "reports, comments and members of the same names pass" test "$(wc -l < "$work/drawing_fixture")" -eq 2

# The check itself: a small tree with one upward include, one sideways, one down.
mkdir -p "$work/t/play" "$work/t/story" "$work/t/kit/platforms/sdl" "$work/t/extra"
echo 'void DefeatScene();' > "$work/t/story/story.h"
echo '#include "../story/story.h"' > "$work/t/play/loop.cpp"
printf '#include "story.h"\n#include "../play/../kit/kit.h"\n' > "$work/t/story/scenes.cpp"
: > "$work/t/kit/kit.h"
echo '#include "../../kit.h"' > "$work/t/kit/platforms/sdl/window.cpp"
echo '#include "kit/kit.h"' > "$work/t/extra/thing.cpp"
echo '#include "sim.h"' > "$work/t/kit/platforms/sdl/events.cpp"
upward_includes "$work/t" > "$work/fixture"
check "a play file including a story header is named" \
    grep -qxF "$work/t/play/loop.cpp: ../story/story.h points up (play -> story)" "$work/fixture"
check "a folder with no rank is named" grep -qF "extra/thing.cpp: kit/kit.h (no rank" "$work/fixture"
check "an include found in no searched folder is named" \
    grep -qxF "$work/t/kit/platforms/sdl/events.cpp: sim.h (found in no folder the build searches)" "$work/fixture"
check "downward and same-folder includes pass" test "$(wc -l < "$work/fixture")" -eq 3

summary
