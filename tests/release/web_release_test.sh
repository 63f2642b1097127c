# The web download as a player's static host takes it: tools/release.sh zips the
# published page with the same bytes twice, one top folder holding only the
# game's files, each program beside its compressed copies; unpacked into a
# sub-folder of a site and served as a static host serves it, it starts in
# Chromium and draws.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
web="$bin/../web"
server=""
end_at_exit server
for tool in emcmake node chromium; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (tools/setup.sh test installs it)"; exit 1; }
done
# The same web build as the page's own test, made once for both.
"$src/tools/web/build.sh" "$web" "$bin/../image" > "$work/build.log" 2>&1 ||
    { tail -n 30 "$work/build.log"; echo "FAIL: the web build does not build"; exit 1; }
for run in 1 2; do
    "$src/tools/release.sh" --only web --host-build "$bin/.." --web-build "$web" --out "$work/dist$run" \
        > "$work/release$run.log" 2>&1 || { cat "$work/release$run.log"; echo "FAIL: tools/release.sh did not make it"; exit 1; }
done
version=$("$bin/yishen" --version | cut -d' ' -f2)
zip="$work/dist1/yishen-web-$version.zip"
check "two runs on one commit give the same bytes" cmp -s "$work/dist1/SHA256SUMS" "$work/dist2/SHA256SUMS"
entries=$(unzip -Z1 "$zip")
check "the zip has one top folder, named with the version" test "$(cut -d/ -f1 <<< "$entries" | sort -u)" = "yishen-web-$version"
for f in index.html index.js index.js.br index.js.gz index.wasm index.wasm.br index.wasm.gz index.data README.txt \
         licences/yishen.txt; do
    check "it holds $f" grep -qxF "yishen-web-$version/$f" <<< "$entries"
done
check "and no build files" bash -c "! grep -q -E 'CMake|Makefile|\.a$|\.o$|configure\.log|build\.log' <<< '$entries'"
mkdir -p "$work/host/games"
unzip -q "$zip" -d "$work/host/games"
/usr/bin/python3 "$src/tools/web/serve.py" "$work/host" --port 0 > "$work/server.log" 2>&1 &
server=$!
port=$(server_port "$work/server.log")
check "the static server starts" test -n "$port"
if [ -n "$port" ]; then
    timeout 300 node "$src/tools/web/bundle_check.js" "http://127.0.0.1:$port/games/yishen-web-$version/index.html" \
        > "$work/check.log" 2>&1
    while read -r line; do
        case $line in
        ok\ *) passes=$((passes + 1)) ;;
        FAIL\ *) echo "$line"; failures=$((failures + 1)) ;;
        esac
    done < "$work/check.log"
    # A driver that died part way said nothing of the page: that fails too.
    grep -q -E '^(ok|FAIL) the page from its sub-folder' "$work/check.log" ||
        { tail -n 5 "$work/check.log"; failures=$((failures + 1)); }
fi
summary
