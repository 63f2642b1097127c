# The window's two ways of showing the picture, GL and the framebuffer, show the
# simulator's picture of the movement prompt to the pixel (auto, the default,
# takes the framebuffer under this virtual display, where GL is drawn on the CPU:
# window_e2e_test compares the same picture through it).
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
game=""
end_at_exit game
start_virtual_display || exit 0
build_window_probe
cd "$bin/.."

# The prompt freezes the game: its picture is the first flush after the last frame traced.
printf 'f0 down Space\n' > "$work/hurry.txt"
"$sim" --seed 1 --from RunOperation1 --script "$work/hurry.txt" --max-ms 60000 --trace "$work/prompt0.jsonl" > /dev/null 2>&1
last=$(grep '^{"op":' "$work/prompt0.jsonl" | tail -n 1 | grep -o '"frame":[0-9]*' | tr -dc 0-9)
"$sim" --seed 1 --from RunOperation1 --script "$work/hurry.txt" --max-ms 60000 --shot "$((last + 1)):$work/prompt.png" \
    > /dev/null 2>&1
convert "$work/prompt.png" "$work/prompt.ppm"

for mode in gl framebuffer; do
    printf '[window]\npresent = "%s"\n' "$mode" > "$work/$mode.toml"
    "$sim" --window --settings "$work/$mode.toml" --seed 1 --from RunOperation1 > /dev/null 2> "$work/$mode.err" &
    game=$!
    id=$(game_window)
    check "$mode: the window appears" test -n "$id"
    if [ -n "$id" ]; then
        xdotool windowfocus --sync "$id"
        xdotool keydown space
        check "$mode: the movement prompt is the simulator's to the pixel" "$probe" wait "$id" "$work/prompt.ppm" 0 40000
        xdotool keyup space
    fi
    kill "$game" 2> /dev/null
    wait "$game" 2> /dev/null
    game=""
done
summary
