# A sound server that takes the connection and never answers keeps the sound's
# open stuck in the driver: the game still ends at once when it is done, and
# what it saves is saved. Closed by the window's close button (after a resize
# the settings file must hold) and ended by the simulator's last frame.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
game_pid=""
server_pid=""
end_at_exit game_pid server_pid
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
settings="$work/config/yishen/settings.toml"

start_virtual_display || exit 0

# The mute server: every connection accepted and held, nothing ever said.
python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(8)
held = []
while True:
    held.append(s.accept()[0])
' "$work/native" &
server_pid=$!
for _ in $(seq 100); do
    [ -S "$work/native" ] && break
    sleep 0.05
done
export SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$work/native"

# ended SECONDS: true when the game ends within them (its status in $status); else it is ended.
ended() {
    local limit=$(($1 * 20))
    for _ in $(seq "$limit"); do
        kill -0 "$game_pid" 2> /dev/null || break
        sleep 0.05
    done
    kill -0 "$game_pid" 2> /dev/null && { kill -9 "$game_pid"; wait "$game_pid" 2> /dev/null; game_pid=""; return 1; }
    wait "$game_pid" 2> /dev/null
    status=$?
    game_pid=""
}

# The close button, after the window was resized: the game ends, the new size kept.
printf '1\n4\n' > "$work/answers"
"$bin/yishen" --practice 2 < "$work/answers" > /dev/null 2> "$work/close.err" &
game_pid=$!
id=$(game_window)
check "the window opens beside the mute server" test -n "$id"
if [ -n "$id" ]; then
    xdotool windowsize "$id" 640 720
    for _ in $(seq 40); do
        xwininfo -id "$id" | grep -q "Width: 640" && break
        sleep 0.05
    done
    sleep 0.5
    xdotool windowclose "$id" 2> /dev/null
    # A generous bound: the stuck open held the exit 30 s.
    check "closed, the game ends at once" ended 8
    check "the new size is saved" bash -c "grep -qxF 'width = 640' '$settings' && grep -qxF 'height = 720' '$settings'"
    check "it said the device does not answer" grep -q 'does not answer' "$work/close.err"
else
    kill -9 "$game_pid"
fi

# The simulator's window to its last frame, then out through the program's own end.
(cd "$bin/.." && exec "$sim" --window --max-frames 2) > /dev/null 2> "$work/run.err" &
game_pid=$!
status=""
# Its start-up counted in too, so more room: the stuck open held it 30 s.
check "after its last frame the simulator ends at once" ended 12
check "and ends well" test "$status" = 0

summary
