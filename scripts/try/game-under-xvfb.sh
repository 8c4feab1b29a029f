# Sourced by the tries (scripts/try/*.sh) once they have set DEPTH (16 or 32) and PROGRAM: a folder of their own
# (WORK), a private Xvfb (DISPLAY) ended with the game when the try ends, and the helpers below.
HELP=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/kill-during-keep.py
WORK=$(mktemp -d "/tmp/$(basename "$0" .sh).XXXXXX")
SERVER=""
GAME=""
finish() {
    [ -n "$GAME" ] && kill -9 "$GAME" 2>/dev/null
    [ -n "$SERVER" ] && kill "$SERVER" 2>/dev/null
}
trap finish EXIT

Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
SERVER=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$WORK/display")"
export ALSOFT_DRIVERS=null

DEPTH_SWITCH=()
[ "$DEPTH" = 32 ] && DEPTH_SWITCH=(/ScreenBitDepth 32)

# The game on HOME=$1, its process number in GAME.
start_game() {
    (cd "$(dirname "$PROGRAM")" && HOME="$1" exec "$PROGRAM" /Windowed "${DEPTH_SWITCH[@]}" >"$1/game.log" 2>&1) &
    GAME=$!
}
# Waits for the game to end (the shell's line on a killed job is left out).
wait_game() {
    { wait "$GAME"; } 2>/dev/null
    GAME=""
}
# The screen as an xwd dump.
shot() { xwd -root -silent >"$WORK/$1.xwd" 2>/dev/null; }
# Whether the part X Y W H of the screen dumps A and B is the same: same A B X Y W H.
same() { python3 "$HELP" same "$3" "$4" "$5" "$6" "$WORK/$1.xwd" "$WORK/$2.xwd"; }
# A click as a hand makes it: the pointer moved onto the spot first, the button held a moment.
click() {
    xdotool mousemove $(($1 - 3)) $(($2 - 2)); sleep 0.3
    xdotool mousemove "$1" "$2"; sleep 0.3
    xdotool mousedown "${3:-1}"; sleep 0.15
    xdotool mouseup "${3:-1}"; sleep 0.5
}
