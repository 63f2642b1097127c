# Includes in src/ point down the house: kit <- engine <- boss, story, skills <- game.
# A folder's rank is its height; a file may include its own rank or below.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/shell_check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# flow (start-up, frame clock, trace) and operation read each other's GameState
# and pacing, so they share one floor.
rank() {
    case $1 in
        gfx | audio) echo 0 ;;
        flow | operation) echo 1 ;;
        boss | story | skills) echo 2 ;;
        game) echo 3 ;;
        *) echo "" ;;
    esac
}

# Prints every include of a tree that points up, or into a folder with no rank.
upward_includes() { # src root
    local root=$1 file dir inc target from to
    while IFS= read -r file; do
        from=${file#"$root"/}
        from=${from%%/*}
        dir=$(dirname "$file")
        while IFS= read -r inc; do
            if [ -e "$dir/$inc" ]; then target=$(realpath -m --relative-to="$root" "$dir/$inc")
            elif [ -e "$root/$inc" ]; then target=$inc
            else continue; fi
            to=${target%%/*}
            if [ -z "$(rank "$from")" ] || [ -z "$(rank "$to")" ]; then
                echo "$file: $inc (no rank for ${from} or ${to})"
            elif [ "$(rank "$to")" -gt "$(rank "$from")" ]; then
                echo "$file: $inc points up (${from} -> ${to})"
            fi
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    done < <(find "$root" -type f \( -name '*.cpp' -o -name '*.h' \))
}

upward_includes "$YISHEN_SOURCE/src" > "$work/found"
cat "$work/found"
check "no include in src/ points up" test ! -s "$work/found"

# The check itself: a small tree with one upward include, one sideways, one down.
mkdir -p "$work/t/operation" "$work/t/story" "$work/t/gfx/platforms/sdl" "$work/t/extra"
echo 'void DefeatScene();' > "$work/t/story/story.h"
echo '#include "../story/story.h"' > "$work/t/operation/loop.cpp"
printf '#include "story.h"\n#include "../operation/../gfx/kit.h"\n' > "$work/t/story/scenes.cpp"
: > "$work/t/gfx/kit.h"
echo '#include "../../kit.h"' > "$work/t/gfx/platforms/sdl/window.cpp"
echo '#include "gfx/kit.h"' > "$work/t/extra/thing.cpp"
upward_includes "$work/t" > "$work/fixture"
check "an engine file including a story header is named" \
    grep -qxF "$work/t/operation/loop.cpp: ../story/story.h points up (operation -> story)" "$work/fixture"
check "a folder with no rank is named" grep -qF "extra/thing.cpp: gfx/kit.h (no rank" "$work/fixture"
check "downward and same-folder includes pass" test "$(wc -l < "$work/fixture")" -eq 2

echo "$passes passed, $failures failed"
test "$failures" -eq 0
