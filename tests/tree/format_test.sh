# The tree is formatted as .clang-format says (tools/format.sh --check over src,
# tests, tools and bench); and the check itself, on a small tree: a file off the
# format is named and fails it, and after tools/format.sh the tree passes; a
# JavaScript block left open to formatting is named, and the tree is left as it was.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
format="$src/tools/format.sh"

"$format" --check "$src" > "$work/tree.out" 2>&1
status=$?
check "every C and C++ file of the tree is formatted (tools/format.sh formats them)" test "$status" -eq 0
[ "$status" -eq 0 ] || grep -o '^[^:]*\.\(c\|cpp\|h\|hpp\):' "$work/tree.out" | sort -u | head -n 20

mkdir -p "$work/t/src/kit" "$work/t/tests"
cp "$src/.clang-format" "$work/t/"
printf 'int Good() { return 1; }\n' > "$work/t/src/kit/good.cpp"
printf 'int  Bad( ) {return 1;}\n' > "$work/t/tests/bad_test.cpp"
"$format" --check "$work/t" > "$work/fixture.out" 2>&1
check "a file off the format fails the check" test $? -ne 0
check "and is named" grep -q 'tests/bad_test.cpp' "$work/fixture.out"
check "a formatted one is not" bash -c "! grep -q 'good.cpp' '$work/fixture.out'"
"$format" "$work/t" > /dev/null 2>&1
check "tools/format.sh formats it" "$format" --check "$work/t"

printf '#include <emscripten.h>\nEM_JS(int, Web, (), { return a  !== b; });\n' > "$work/t/src/kit/web.cpp"
cp "$work/t/src/kit/web.cpp" "$work/t/web.before"
"$format" "$work/t" > "$work/js.out" 2>&1
check "a JavaScript block outside clang-format off refuses the format" test $? -ne 0
check "and is named with its line" grep -q 'src/kit/web.cpp:2: JavaScript outside clang-format off' "$work/js.out"
check "and is left as written" cmp -s "$work/t/src/kit/web.cpp" "$work/t/web.before"
printf '// clang-format off\nEM_JS(int, Web, (), { return a  !== b; });\n// clang-format on\n' > "$work/t/src/kit/web.cpp"
check "guarded, it passes" "$format" --check "$work/t"

summary
