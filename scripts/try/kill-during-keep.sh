#!/bin/bash
# Kills the game (SIGKILL) while it keeps a round set aside, as a log-out or a shutdown does after its stop signal,
# and checks that every kept name holds the whole set. Runs build/tavolin /Windowed under Xvfb: the designer's set of
# a few MB (written as text) is chosen in the level editor, a brick is painted, the set's file is made a folder so
# that it cannot be saved, and SIGTERM starts the keep; SIGKILL follows as the keep is seen to reach each of its steps
# in turn (the temporary name taken, the set being written, written, renamed whole, given its kept name), at once or a
# few milliseconds later.
#   scripts/try/kill-during-keep.sh [DEPTH (16 or 32)] [KILLS (20)] [PROGRAM (build/tavolin)]
# Needs Xvfb, xdotool, xwd and python3. The menus are clicked where an 800 x 600 window shows them.
set -u
DEPTH=${1:-16}
KILLS=${2:-20}
PROGRAM=$(realpath "${3:-build/tavolin}")
. "$(dirname "$0")/game-under-xvfb.sh"
# Waits until the pixels of the main menu's "Level Editor" button are those seen at the set-up (a minute and more).
wait_menu() {
    for _ in $(seq 300); do
        xwd -root -silent >"$WORK/now.xwd" 2>/dev/null && same now menu 360 310 80 16 && return 0
        sleep 0.2
    done
    echo "the main menu did not show" >&2
    return 1
}

# The set, and a player who has chosen it in the level editor.
TEMPLATE="$WORK/template"
DATA="$TEMPLATE/.local/share/Tavolin"
mkdir -p "$DATA/Rounds"
python3 "$HELP" set "$DATA/Rounds/Big.TavolinUV" 60 400
touch "$DATA/Plain Text Roundsets.txt"
echo "the set: $(stat -c %s "$DATA/Rounds/Big.TavolinUV") bytes"
start_game "$TEMPLATE"
# The main menu: the button's pixels, once they stand still and are not black, with the backdrop shown at the left
# edge (the start's splash, which can stand still as long on a first start, is black there).
shown() { python3 "$HELP" crop "$2" "$3" "$4" "$5" "$WORK/$1.xwd" | tr -d '\0' | grep -q .; }
shot menu
for _ in $(seq 120); do
    sleep 1
    shot now
    same now menu 360 310 80 16 && shown now 360 310 80 16 && shown now 20 290 10 20 && break
    mv "$WORK/now.xwd" "$WORK/menu.xwd"
done
sleep 2
click 400 318            # Level Editor
sleep 4
click 400 360            # the tutorial page goes
xdotool mousemove 700 580; sleep 0.5
shot setup-standard
# The menu's first click on an item may only mark it: the item is clicked until the window shows.
for _ in 1 2 3 4 5; do
    click 627 31         # File
    for _ in 1 2 3; do
        click 660 52     # Select Current Round Set
        shot setup-sets
        same setup-sets setup-standard 280 160 240 25 || break
    done
    ! same setup-sets setup-standard 280 160 240 25 && break
done
click 200 239            # Big
click 266 430            # Select
sleep 4
xdotool mousemove 700 580; sleep 0.5
shot setup-big
if same setup-big setup-standard 60 50 500 300 || ! same setup-big setup-standard 612 20 180 20; then
    echo "the set could not be chosen in the level editor" >&2
    exit 1
fi
xdotool key ctrl+q
wait_game
rm -f "$TEMPLATE/game.log"

# One keep, on a fresh copy of the player's folder at $1: to its end, or killed as $2 says ("" for no kill). A start
# whose clicks did not open the editor on the set or paint the brick is tried again.
keep_once() {
    local Attempt
    for Attempt in 1 2 3; do
        rm -rf "$1"
        cp -a "$TEMPLATE" "$1"
        start_game "$1"
        if wait_menu; then
            click 400 318        # Level Editor, on the set's first round
            sleep 4
            xdotool mousemove 700 580; sleep 0.5
            shot editor
            click 300 460 3      # a brick
            xdotool mousemove 700 580; sleep 0.5
            shot brick
            if same editor setup-big 60 50 500 300 && ! same editor brick 270 440 60 40; then
                rm -f "$1/.local/share/Tavolin/Rounds/Big.TavolinUV"
                mkdir "$1/.local/share/Tavolin/Rounds/Big.TavolinUV"
                python3 "$HELP" stop "$GAME" "$1/.local/share/Tavolin/Unsaved Rounds" $2
                wait_game
                return 0
            fi
        fi
        echo "(a start not driven as meant: tried again)" >&2
        kill -9 "$GAME" 2>/dev/null
        wait_game
    done
    return 1
}
keep_once "$WORK/whole" "" >"$WORK/whole.seen" || exit 1
cat "$WORK/whole.seen"
WHOLE=$(ls "$WORK/whole/.local/share/Tavolin/Unsaved Rounds/"*.TavolinUV 2>/dev/null | head -1)
[ -n "$WHOLE" ] || { echo "the keep without a kill kept nothing"; exit 1; }
SIZE=$(stat -c %s "$WHOLE")
echo "the kept set: $SIZE bytes, named $(awk '$2 == "named" { print $1 }' "$WORK/whole.seen") s after the keep began"

BAD=0; NAMED=0; UNNAMED=0; KILLS_MADE=0
for i in $(seq 1 "$KILLS"); do
    RUN="$WORK/run$i"
    # Each step of the keep in turn, the kill at once or a few milliseconds after the step is seen.
    STEPS=(taken writing written renamed named)
    STEP=${STEPS[$(((i - 1) % 5))]}
    DELAY=$(python3 -c "print(round((($i - 1) // 5) * 0.003, 3))")
    keep_once "$RUN" "$STEP $DELAY $SIZE" >"$RUN.seen" || { echo "run $i: could not be driven"; continue; }
    KEPT="$RUN/.local/share/Tavolin/Unsaved Rounds"
    NAMES=$(cd "$KEPT" 2>/dev/null && ls -A)
    KILLED=$(awk '$2 == "killed" { print $1 }' "$RUN.seen")
    [ -n "$KILLED" ] && KILLS_MADE=$((KILLS_MADE + 1))
    if [ -n "$KILLED" ]; then WHEN="killed at $KILLED s into the keep"; else WHEN="ended by itself"; fi
    LINE="run $i: $DELAY s after \"$STEP\": $WHEN; left:"
    WHOLE_HERE=0
    while IFS= read -r Name; do
        [ -z "$Name" ] && continue
        LINE="$LINE [$Name $(stat -c %s "$KEPT/$Name")]"
        case "$Name" in
        *.TavolinUV)
            if cmp -s "$KEPT/$Name" "$WHOLE"; then WHOLE_HERE=1; else BAD=$((BAD + 1)); LINE="$LINE NOT WHOLE"; fi ;;
        esac
    done <<<"$NAMES"
    [ $WHOLE_HERE = 1 ] && NAMED=$((NAMED + 1)) || UNNAMED=$((UNNAMED + 1))
    echo "$LINE"
done
echo "depth $DEPTH: $KILLS runs, $KILLS_MADE killed during the keep; $NAMED left the whole set under its kept name," \
    "$UNNAMED left it under no kept name, $BAD kept names not whole"
# What a run left is kept for a look when a kept name was not whole.
if [ $BAD = 0 ]; then rm -rf "$WORK"; else echo "see $WORK"; exit 1; fi
