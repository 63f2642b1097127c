#!/usr/bin/env bash
# The words' catalogues: every word of the source is in each of po/, the
# gathering joins and skips what the compiler does, and a language is chosen
# only from the catalogues there are.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
extract="$YISHEN_SOURCE/tools/po_extract.py"

# A word added to the source and not to the catalogues fails here, naming it.
check "every word of the source is in every catalogue" python3 "$extract" --check

# A shipped catalogue translates every word: one left untranslated (or fuzzy,
# which msgfmt drops) would show its Chinese at run time.
for po in "$YISHEN_SOURCE"/po/*.po; do
    # (msgattrib writes nothing when none is left, else the header too)
    check "$(basename "$po") leaves no word untranslated" bash -c \
        "[ \$(msgattrib --untranslated --no-obsolete '$po' | grep -c '^msgid') -le 1 ] &&
         [ \$(msgattrib --only-fuzzy --no-obsolete '$po' | grep -c '^msgid') -le 1 ]"
done

# A small tree: joined literals, escapes, comments, characters and the fonts' names.
mkdir -p "$work/tree/src/a" "$work/tree/po"
cat > "$work/tree/src/a/b.cpp" << 'CPP'
// "注释里的字" is no word
/* "也不是" */
const char *const Joined = "第一行\n"
                           "第二行";
void Draw() { outtextxy(0, 0, u"按【Z】键"); SetFace(u"黑体"); char c = '"'; Say("\"引号\"里"); }
const char *Latin = "only ascii";
CPP
python3 "$extract" --root "$work/tree" > "$work/out" 2>&1
ids() { grep -A2 '^msgid' "$1" | grep -v '^#' | tr -d '\n'; }
got=$(ids "$work/tree/po/yishen.pot")
check "joined literals are one word" grep -qF 'msgid """第一行\n""第二行"' <<< "$got"
check "a UTF-16 literal is read" grep -qF 'msgid "按【Z】键"' <<< "$got"
check "escaped quotes are kept" grep -qF 'msgid "\"引号\"里"' <<< "$got"
check "comments, fonts' names and Latin text are not words" \
    bash -c "! grep -qE '注释|也不是|黑体|ascii' '$work/tree/po/yishen.pot'"
check "zh_CN.po translates each word as itself" grep -qF 'msgstr "按【Z】键"' "$work/tree/po/zh_CN.po"
check "both compile" bash -c "msgfmt --check-format -o /dev/null '$work/tree/po/zh_CN.po' &&
                              msgfmt --check-format -o /dev/null '$work/tree/po/yishen.pot'"
# Another catalogue keeps its translations; a new word arrives in it untranslated and --check names it.
printf 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\nmsgid "按【Z】键"\nmsgstr "Press [Z]"\n' \
    > "$work/tree/po/en.po"
python3 "$extract" --root "$work/tree" --check > "$work/missing"
status=$?
check "--check names a word missing from a catalogue" \
    bash -c "[ $status -eq 1 ] && grep -q 'not in po/en.po' '$work/missing' && ! grep -q '按【Z】键' '$work/missing'"
python3 "$extract" --root "$work/tree"
check "a catalogue keeps its translations and takes the new words" \
    bash -c "grep -qF 'msgstr \"Press [Z]\"' '$work/tree/po/en.po' && grep -qF 'msgid \"\\\"引号\\\"里\"' '$work/tree/po/en.po'"
check "then nothing is missing" python3 "$extract" --root "$work/tree" --check

# Choosing: only a language there is a catalogue for.
"$sim" --lang xx --max-frames 1 > /dev/null 2> "$work/err"
status=$?
check "--lang with no catalogue is refused, naming those there are" \
    bash -c "[ $status -ne 0 ] && grep -q 'takes one of zh_CN' '$work/err'"
printf '[game]\nlanguage = "xx"\n' > "$work/bad.toml"
"$sim" --settings "$work/bad.toml" --answers "1 4" --max-frames 1 > /dev/null 2> "$work/err"
check "the settings' language with no catalogue is named and the default kept" \
    grep -q 'game.language takes one of "zh_CN"' "$work/err"

# The game's first start speaks the system's language where a catalogue has it;
# the settings file's language wins over it, and a language with none is Chinese.
game="$YISHEN_BIN/yishen"
: > "$work/no-answers" # a file, so the questions are asked in the console
asks() { # LOCALE [FOLDER]: the game's first console line, its settings in FOLDER
    local home="$work/${2:-$1}"
    # The whole run, so it ends as it would (saving its settings) before the line is read.
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" LC_ALL= LC_MESSAGES="$1" timeout 20 "$game" \
        < "$work/no-answers" > "$work/asked" 2> /dev/null
    head -n 1 "$work/asked"
}
check "an English system is asked in English" test "$(asks en_GB.UTF-8)" = "Before you start:"
check "a system with no catalogue is asked in Chinese" test "$(asks fr_FR.UTF-8)" = "写在前面："
check "the first start's language is kept" test "$(asks fr_FR.UTF-8 en_GB.UTF-8)" = "Before you start:"
# Every question in English, the custom size's and its refusal too, with not a
# Chinese character among them (without a display the game ends after them).
printf '5\n10 10\n4\n' | env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/en/config" \
    XDG_DATA_HOME="$work/en/data" timeout 20 "$game" --lang en > "$work/english" 2> /dev/null
check "the console's questions are all English" python3 - "$work/english" << 'PY'
import re, sys
said = open(sys.argv[1], encoding="utf-8").read()
assert not re.search("[\u3001-\u303f\u3400-\u9fff\uff00-\uffef]", said), said
for words in ("Before you start:", "Choose a window size:", "Choose carefully:", "Type the width and the height",
              "using 800x900 instead"):
    assert words in said, (words, said)
PY
mkdir -p "$work/kept/config/yishen"
printf '[game]\nlanguage = "zh_CN"\n' > "$work/kept/config/yishen/settings.toml"
check "the settings' language wins over the system's" test "$(asks en_US.UTF-8 kept)" = "写在前面："
check "--lang wins over both" bash -c "XDG_CONFIG_HOME='$work/kept/config' XDG_DATA_HOME='$work/kept/data' \
    timeout 20 '$game' --lang en < '$work/no-answers' 2> /dev/null | head -n 1 | grep -qx 'Before you start:'"

summary catalogue
