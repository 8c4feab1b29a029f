#!/bin/bash
# A click on a menu's item made while the game is held from running (as on a busy machine), followed at once by a move
# away: the click, its release and the move reach the game in one turn of its loop. Runs build/tavolin /Windowed under
# Xvfb: Options, F6 for the level editor, a click on its Edit menu; then the game is stopped (SIGSTOP), the pointer
# moved onto "Display Power-Up Weight", clicked and moved away, and the game let go on (SIGCONT). Prints, for each
# try, whether the item was chosen (its window seen over the playfield).
#   scripts/try/click-while-busy.sh [DEPTH (16 or 32)] [TRIES (3)] [PROGRAM (build/tavolin)]
# Needs Xvfb, xdotool, xwd and python3. The menus are clicked where an 800 x 600 window shows them.
set -u
DEPTH=${1:-16}
TRIES=${2:-3}
PROGRAM=$(realpath "${3:-build/tavolin}")
. "$(dirname "$0")/game-under-xvfb.sh"

CHOSEN=0
for TRY in $(seq "$TRIES"); do
    HOME_DIR="$WORK/home$TRY"
    mkdir -p "$HOME_DIR"
    start_game "$HOME_DIR"
    sleep 9
    xdotool mousemove 400 342 click 1; sleep 1 # Options
    xdotool mousemove 700 500 key F6; sleep 2  # the level editor
    xdotool key space; sleep 1                  # its first tip
    xdotool mousemove 658 31 click 1; sleep 1   # its Edit menu
    shot before
    kill -STOP "$GAME"
    xdotool mousemove 670 295 click 1 mousemove 300 500
    sleep 0.3
    kill -CONT "$GAME"
    sleep 1
    shot after
    if same before after 310 40 180 100; then
        echo "try $TRY: the item was not chosen"
    else
        echo "try $TRY: chosen"
        CHOSEN=$((CHOSEN + 1))
    fi
    kill -9 "$GAME" 2>/dev/null
    wait_game
done
echo "$DEPTH bits: chosen in $CHOSEN of $TRIES tries"
