#!/usr/bin/env bash
# A new player's first minute, in a real window: the game starts on a fresh data folder,
# Play is clicked, stage 1 is solved with two swipes of the mouse, stage 2 appears; the
# window is turned to landscape (the R key) and a screenshot shows the board centred;
# the game is ended and its store holds stage 1 cleared with a valid check value.
#
#   first_stage.sh CORVANTA PROGRESS_KEYS_H OUTPUT_DIR
# Exit 0 pass, 1 fail, 77 skipped (no X server or tools).
set -u
game=$1 keys=$2 out=$3
mkdir -p "$out"
source "$(dirname "$0")/x_window.sh" Xvfb xdotool import sqlite3
start_xvfb

export SDL_VIDEODRIVER=x11
"$game" --mute --data-dir "$work/data" --window 600x900 --lang en >"$work/game.log" 2>&1 &
game_pid=$!
wait_for 15 xdotool search --name '^Corvanta$' || fail "no game window"
win=$(xdotool search --name '^Corvanta$' | head -n 1)

# A swipe with the left button: down, three moves, up.
drag() {  # drag DX1 DY DX2
    local a b
    a=$(px "$1" "$2") b=$(px "$3" "$2")
    local mid=$(( (${a%% *} + ${b%% *}) / 2 ))
    xdotool mousemove --window "$win" $a mousedown 1 sleep 0.05 \
        mousemove --window "$win" $mid ${a##* } sleep 0.05 \
        mousemove --window "$win" $b sleep 0.05 mouseup 1
}

# The colour of one window pixel as "r g b".
pixel() {  # pixel X Y (window pixels)
    import -window "$win" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' | head -n 1
}
red_at() {  # the stage's red piece (255, 81, 80) covers this design point
    local p r g b
    p=$(px "$1" "$2")
    read -r r g b <<<"$(pixel $p)"
    [ -n "$r" ] && [ "$r" -gt 230 ] && [ "$g" -gt 50 ] && [ "$g" -lt 120 ] && [ "$b" -gt 50 ] && [ "$b" -lt 120 ]
}

# The title; Play answers once its intro is over, so it is pressed until stage 1 starts.
wait_for 15 logged "CURRENT LANG" || fail "the title did not come"
geometry
# Play: 506 x 160, its left edge 253 left of the centre, 0.225 x 1920 below it.
for try in $(seq 1 20); do
    xdotool mousemove --window "$win" $(px 0 -432) click 1
    wait_for 1 logged "currently playing stage 1" && break
done
logged "currently playing stage 1" || fail "Play did not start stage 1"

# Stage 1: its piece stands 162 units left of the centre, its target 162 right. Each swipe
# is made again until the piece has moved (input opens once the board has slid in).
# A place counts only when two looks 0.3 s apart agree: the board slides in from the right
# past its place and back, so a single look can catch the piece crossing the centre, and
# something red of the title's exit can stand where the piece will be.
piece_at_start() { red_at -162 0 && ! red_at 0 0; }
piece_at_centre() { red_at 0 0 && ! red_at -162 0; }
twice() { "$@" && sleep 0.3 && "$@"; }
moved_to_centre() { twice piece_at_centre; }
wait_for 10 twice piece_at_start || fail "the board of stage 1 did not come in"
for try in $(seq 1 20); do
    drag -162 0 -62
    wait_for 1 moved_to_centre && break
done
wait_for 3 moved_to_centre || fail "the first swipe did not move the piece"
drag 0 0 100
wait_for 15 logged "currently playing stage 2" || fail "stage 2 did not appear after the two swipes"

# Turn the window (the R key); once the cover is gone the board stands in the middle.
xdotool key --window "$win" r
wait_for 5 sh -c "xdotool getwindowgeometry --shell $win | grep -q WIDTH=900" || fail "the window did not turn"
geometry
[ "$W" -gt "$H" ] || fail "the window is not in landscape: ${W}x${H}"
# The board: the bright base tiles in a band around the middle (the hint text above it
# is left out), their bounding box centred in the window.
band=$((H / 3))
board_centred() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    import -window root "$out/landscape.png" || return 1
    box=$(convert "$out/landscape.png" -crop "${W}x${band}+${X}+$((Y + (H - band) / 2))" +repage \
          -fill black -fuzz 6% +opaque white -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 1
    read -r bw bh bx by <<<"$box"
    cx=$((bx + bw / 2)) cy=$((by + bh / 2))
    [ "$bw" -gt 100 ] && [ "$bw" -lt "$W" ] &&
        [ $((cx - W / 2)) -le 10 ] && [ $((W / 2 - cx)) -le 10 ] &&
        [ $((cy - band / 2)) -le 10 ] && [ $((band / 2 - cy)) -le 10 ]
}
wait_for 8 board_centred || { board_centred; fail "the board is not centred: ${box:-none} in ${W}x${band}"; }
board_centred
echo "board ${bw}x${bh} centred at ($cx, $cy) in a ${W}x${band} band"

# End the game; its store holds stage 1 cleared, with the check value the game computes.
kill -TERM "$game_pid"
wait_for 10 sh -c "! kill -0 $game_pid" || { kill -9 "$game_pid"; fail "the game did not end on SIGTERM"; }
game_pid=""
db="$work/data/progress.sqlite"
value=$(sqlite3 "$db" "SELECT value FROM settings WHERE key = 'datd500'") || fail "cannot read $db"
check=$(sqlite3 "$db" "SELECT value FROM settings WHERE key = 'dath500'")
constant() { sed -n "s/.*$1 = \([0-9]*\);.*/\1/p" "$keys"; }
m=$(constant kCheckMultiplier) a=$(constant kCheckIncrement) salt=$(constant kSaltClearedBase)
expected=$(( ((1 * m + a) * salt) & 0xFFFFFFFF ))
[ "$expected" -ge 2147483648 ] && expected=$((expected - 4294967296))
echo "stage 1: value $value, check $check (expected $expected)"
[ "$value" = 1 ] || fail "stage 1 is not saved as cleared"
[ "$check" = "$expected" ] || fail "the check value of stage 1 is wrong"
echo "PASS"
