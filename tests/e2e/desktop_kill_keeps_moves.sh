#!/usr/bin/env bash
# A killed game comes back at its last move: a time-attack puzzle is played in a real
# window under Xvfb (swipes of the mouse, xdotool), the game is killed with SIGKILL after
# three moves, and its store holds the puzzle with exactly those moves: the pieces moved,
# the count and the record. Started again on the same data folder, the game brings the
# puzzle back after the splash, and one more move there is kept as the fourth.
#
# The board is learnt first from an offscreen run with the same seed (ended by SIGTERM,
# it keeps the puzzle as a closed game does); the moves are chosen from it and checked by playing
# them on it here.
#
#   desktop_kill_keeps_moves.sh CORVANTA
# Exit 0 pass, 1 fail, 77 skipped (no X server or tools).
set -u
game=$1
source "$(dirname "$0")/x_window.sh" Xvfb xdotool sqlite3

# The saved puzzle's values (src/data/SavedPuzzle.cpp): "datp<index>", index 0 saved,
# 1 mode, 3 moves, 5 record length, 6.. the targets, 42.. the pieces, 78.. the record.
declare -A V
read_store() {  # read_store DATA_DIR
    V=()
    local key value
    while IFS='|' read -r key value; do V[$key]=$value; done < <(
        sqlite3 "$1/progress.sqlite" "SELECT substr(key, 5), value FROM settings WHERE key GLOB 'datp[0-9]*'" 2>/dev/null)
}
stored() { echo "${V[$1]:-none}"; }
pieces_stored() { local i out=""; for i in $(seq 42 77); do out+="$(stored "$i") "; done; echo "$out"; }
record_stored() {
    local n i out=""
    n=$(stored 5)
    for ((i = 0; i < n; i++)); do out+="$(stored $((78 + i))) "; done
    echo "$out"
}

# The board as the offscreen run kept it.
SEED=41
SDL_AUDIODRIVER=dummy "$game" --offscreen --mute --frames 100000 --mode timeattack --difficulty 0 --seed "$SEED" \
    --data-dir "$work/first" --lang en >"$work/game.log" 2>&1 &
game_pid=$!
wait_for 15 logged "currently playing" || fail "the offscreen run did not start the puzzle"
kill -TERM "$game_pid"
wait "$game_pid" || fail "the offscreen run did not end well on SIGTERM"
game_pid=""
read_store "$work/first"
[ "$(stored 0)" = 1 ] && [ "$(stored 1)" = 2 ] || fail "the offscreen run kept no time-attack puzzle"
declare -a B P
for i in $(seq 0 35); do B[i]=$(stored $((6 + i))); P[i]=$(stored $((42 + i))); done
initial_pieces=$(pieces_stored)

# Moves on the board P: the first piece in reading order with an empty cell beside it
# that the last move did not just leave, and that does not solve the board.
solved() { local i; for i in $(seq 0 35); do [ "${P[i]}" = "${B[i]}" ] || return 1; done; }
declare -a MOVES  # "row col direction" (0 left, 1 right, 2 up, 3 down)
left_cell=-1
pick_and_play() {
    local i d r c nr nc j saved
    for i in $(seq 0 35); do
        [ "${P[i]}" -ge 1 ] && [ "${P[i]}" -le 7 ] || continue
        r=$((i / 6)) c=$((i % 6))
        for d in 0 1 2 3; do
            nr=$r nc=$c
            case $d in 0) nc=$((c - 1)) ;; 1) nc=$((c + 1)) ;; 2) nr=$((r - 1)) ;; 3) nr=$((r + 1)) ;; esac
            [ "$nr" -ge 0 ] && [ "$nr" -lt 6 ] && [ "$nc" -ge 0 ] && [ "$nc" -lt 6 ] || continue
            j=$((nr * 6 + nc))
            [ "${B[j]}" != -1 ] && [ "${P[j]}" = 0 ] && [ "$j" != "$left_cell" ] || continue
            saved=${P[i]}
            P[j]=$saved P[i]=0
            if solved; then P[i]=$saved P[j]=0; continue; fi
            left_cell=$i
            MOVES+=("$r $c $d")
            return 0
        done
    done
    return 1
}

# The centre of a cell (geometry and px, design units to window pixels, are the
# harness's): the board stands centred by its unused rows and columns.
unused() {  # unused rows|cols HALF
    local n=0 k m used
    for k in $(seq $(($2 * 3)) $(($2 * 3 + 2))); do
        used=0
        for m in $(seq 0 5); do
            if [ "$1" = rows ]; then [ "${B[k * 6 + m]}" != -1 ] && used=1; else [ "${B[m * 6 + k]}" != -1 ] && used=1; fi
        done
        [ "$used" = 0 ] && n=$((n + 1))
    done
    echo "$n"
}
offset_x=$(( ($(unused cols 1) - $(unused cols 0)) * 81 ))
offset_y=$(( ($(unused rows 0) - $(unused rows 1)) * 81 ))
# A swipe of 100 design units from the centre of cell (row, col) in a direction.
swipe() {  # swipe ROW COL DIRECTION
    local x=$((-405 + 162 * $2 + offset_x)) y=$((405 - 162 * $1 + offset_y)) dx=0 dy=0
    case $3 in 0) dx=-100 ;; 1) dx=100 ;; 2) dy=100 ;; 3) dy=-100 ;; esac
    local a m b
    a=$(px "$x" "$y") m=$(px $((x + dx / 2)) $((y + dy / 2))) b=$(px $((x + dx)) $((y + dy)))
    xdotool mousemove --window "$win" $a mousedown 1 sleep 0.05 mousemove --window "$win" $m sleep 0.05 \
        mousemove --window "$win" $b sleep 0.05 mouseup 1
}
moves_kept() { read_store "$work/data"; [ "$(stored 3)" = "$1" ]; }
# Plays move number N (1-based) of MOVES; a swipe made before the board takes input is
# made again. A second swipe of a move that took starts on the cell it left, now empty:
# it moves nothing.
play_move() {
    local n=$1 try
    for try in $(seq 1 20); do
        swipe ${MOVES[n - 1]}
        wait_for 1 moves_kept "$n" && return 0
    done
    fail "move $n (${MOVES[n - 1]}) was not kept: the store says $(stored 3) moves"
}
start_game() {  # start_game [OPTIONS...]
    "$game" --mute --data-dir "$work/data" --window 600x900 --lang en "$@" >"$work/game.log" 2>&1 &
    game_pid=$!
    wait_for 15 xdotool search --pid "$game_pid" --name '^Corvanta$' || fail "no game window"
    win=$(xdotool search --pid "$game_pid" --name '^Corvanta$' | head -n 1)
    geometry
}
expected_pieces() { local i out=""; for i in $(seq 0 35); do out+="${P[i]} "; done; echo "$out"; }
expected_record() { local m r c d out=""; for m in "${MOVES[@]}"; do read -r r c d <<<"$m"; out+="$((r * 100 + c * 10 + d)) "; done; echo "$out"; }

start_xvfb
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

# Three moves, then SIGKILL: nothing of the game's own runs after the last move.
for k in 1 2 3; do pick_and_play || fail "no move to make on the board"; done
start_game --mode timeattack --difficulty 0 --seed "$SEED"
wait_for 15 logged "currently playing" || fail "the puzzle did not start"
read_store "$work/data"
[ "$(pieces_stored)" = "$initial_pieces" ] || [ "$(stored 0)" != 1 ] || fail "the windowed run has another board"
for k in 1 2 3; do play_move "$k"; done
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""

read_store "$work/data"
echo "after SIGKILL: moves $(stored 3), record $(record_stored)"
[ "$(stored 0)" = 1 ] || fail "no puzzle is kept after SIGKILL"
[ "$(stored 3)" = 3 ] || fail "the kept puzzle counts $(stored 3) moves, not 3"
[ "$(record_stored)" = "$(expected_record)" ] || fail "the kept record is $(record_stored), not $(expected_record)"
[ "$(pieces_stored)" = "$(expected_pieces)" ] || fail "the kept pieces are $(pieces_stored), not $(expected_pieces)"

# Started again: the puzzle is back after the splash, and takes the fourth move.
pick_and_play || fail "no fourth move to make on the board"
start_game
wait_for 20 logged "the puzzle in progress is back (mode 2, stage 0)" || fail "the puzzle did not come back"
play_move 4
read_store "$work/data"
echo "after the fourth move: moves $(stored 3), record $(record_stored)"
[ "$(record_stored)" = "$(expected_record)" ] || fail "the record is $(record_stored), not $(expected_record)"
[ "$(pieces_stored)" = "$(expected_pieces)" ] || fail "the pieces are $(pieces_stored), not $(expected_pieces)"
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
echo "PASS"
