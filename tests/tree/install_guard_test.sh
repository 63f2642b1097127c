#!/usr/bin/env bash
# The install guard (tools/install_guard.py) on small repositories of its own:
# which words of a script it takes for programs, and which programs it lets pass.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
guard="$YISHEN_SOURCE/tools/install_guard.py"

# repo DIR PACKAGES < SCRIPT: a repository whose one test script is SCRIPT and
# whose tools/setup.sh lists PACKAGES.
repo() {
    mkdir -p "$1/tests" "$1/tools"
    printf 'packages=(%s)\n' "$2" > "$1/tools/setup.sh"
    cat > "$1/tests/a_test.sh"
}
found() { python3 "$guard" --programs "$1" | cut -d: -f1 | tr '\n' ' '; }

# Words in command position are programs; data, code in quotes, targets of
# redirections, here-documents, case patterns and arithmetic are not.
repo "$work/words" "" << 'EOF'
check() { "$@"; }
xdotool key a
timeout 5 xwininfo -root > /dev/null 2> "$work/err"
xvfb-run -a -s "-screen 0 800x600x24" xprop -root
if ! convert a.png b.png; then echo no; fi
id=$(xwd -root | wc -c)
check "a check's name is no program" bash -c "unzip -l x.zip | grep -q y"
for tool in sox iconv; do command -v "$tool" > /dev/null; done
things=(clang
        cmake)
local a=$1 list=() f
echo "$((passes + 1))" < input.txt
perl -e 'open(my $h, "<", $ARGV[0]) or die;
         print $h' file
case $how in
    button) echo b ;;
    destroy) echo d ;;
esac
cat << DOC
python3 inside a here-document
DOC
# a comment naming gdb
EOF
check "programs in command position, nothing else" test \
    "$(found "$work/words")" = "bash cat convert grep iconv perl sox timeout unzip wc xdotool xprop xvfb-run xwd xwininfo "

# A program whose package is not listed fails with one line naming both.
echo "xdotool key a" | repo "$work/missing" "x11-utils"
out=$(python3 "$guard" "$work/missing")
status=$?
check "a missing package fails" test "$status" = 1
check "the line names the program and its package" grep -q "xdotool .*package xdotool" <<< "$out"

# Listed, depended on by a listed package through an alternative's link
# (imagemagick -> imagemagick-6.q16 -> convert-im6.q16), or essential: all pass.
printf 'xdotool key a\nconvert a b\ngrep -q a b\nsed -n 1p c\n' | repo "$work/fine" "xdotool imagemagick"
check "listed, depended on and essential programs pass" python3 "$guard" "$work/fine"

summary install_guard
