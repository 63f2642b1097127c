# Includes in src/ point down the house, one floor a rank: the kit; audio; play;
# look, dialogue, keep and replay; operations, story, skills and screens; game.
# A file may include its own floor or below.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/shell_check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rank() {
    case $1 in
        kit) echo 0 ;;
        audio) echo 1 ;;
        play) echo 2 ;;
        look | dialogue | keep | replay) echo 3 ;;
        operations | story | skills | screens) echo 4 ;;
        game) echo 5 ;;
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
mkdir -p "$work/t/play" "$work/t/story" "$work/t/kit/platforms/sdl" "$work/t/extra"
echo 'void DefeatScene();' > "$work/t/story/story.h"
echo '#include "../story/story.h"' > "$work/t/play/loop.cpp"
printf '#include "story.h"\n#include "../play/../kit/kit.h"\n' > "$work/t/story/scenes.cpp"
: > "$work/t/kit/kit.h"
echo '#include "../../kit.h"' > "$work/t/kit/platforms/sdl/window.cpp"
echo '#include "kit/kit.h"' > "$work/t/extra/thing.cpp"
upward_includes "$work/t" > "$work/fixture"
check "a play file including a story header is named" \
    grep -qxF "$work/t/play/loop.cpp: ../story/story.h points up (play -> story)" "$work/fixture"
check "a folder with no rank is named" grep -qF "extra/thing.cpp: kit/kit.h (no rank" "$work/fixture"
check "downward and same-folder includes pass" test "$(wc -l < "$work/fixture")" -eq 2

echo "$passes passed, $failures failed"
test "$failures" -eq 0
