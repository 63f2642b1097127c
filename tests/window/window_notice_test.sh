# The game's own lines in the window, as a player started without a terminal
# sees them: with no sound device to be had, "no sound" shows once along the top
# of the presented picture and goes; the picture the game drew (a shot of the
# back buffer) never holds it, and the fight's frame lines are the same with the
# lines shown or not.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
pid=""
end_at_exit pid
start_virtual_display || exit 0
export SDL_AUDIODRIVER=none-such


# The title card's white top left, the notice's plate over it while it lasts.
"$sim" --window --seed 1 --from TitleSequence --lines-in-window --max-ms 9000 --shot "1000ms:$work/shot.png" \
    > /dev/null 2> "$work/start.err" &
pid=$!
id=$(game_window)
check "the window appears" test -n "$id"
if [ -n "$id" ]; then
    check "'no sound' shows over the presented picture" shows 24 30 '[0-3][0-9A-F][0-3][0-9A-F][0-3][0-9A-F]'
    check "and goes after a while" shows 24 30 'FFFFFF'
fi
wait "$pid"
pid=""
check "it is said once on standard error too" test "$(grep -c 'no sound' "$work/start.err")" -eq 1
check "the picture the game drew never holds it" \
    test "$(convert "$work/shot.png" -format '%[hex:p{24,30}]' info: | cut -c1-6)" = FFFFFF

# The fight's frame lines with the lines shown over it and without.
for way in shown unshown; do
    option=""
    [ "$way" = shown ] && option=--lines-in-window
    # shellcheck disable=SC2086
    "$sim" --window --seed 3 --from RunOperation2 $option --max-frames 300 --trace "$work/$way.jsonl" \
        > /dev/null 2>&1
done
check "the fight reaches its frames" test "$(grep -c '^{"op":2' "$work/shown.jsonl")" -gt 200
check "frame lines are the same with the lines shown or not" \
    cmp -s <(grep '^{"op":' "$work/shown.jsonl") <(grep '^{"op":' "$work/unshown.jsonl")

summary
