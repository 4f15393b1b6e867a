# The harness of the tests that drive the desktop game in a real X window (sourced, not
# run): a work folder removed at the end, the game and an X server stopped with it, and
# the helpers every such test needs. The sourcing script sets `game_pid` when it starts
# the game, and calls start_xvfb before it does.
#
#   source x_window.sh TOOL...   skips (exit 77) unless every tool is on PATH

for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh)"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- game log ---"; tail -n 40 "$work/game.log" 2>/dev/null; exit 1; }

# Polls a command every 0.1 s until it succeeds or `seconds` pass.
wait_for() {
    local seconds=$1; shift
    local tries=$((seconds * 10))
    while [ "$tries" -gt 0 ]; do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}
logged() { grep -q -- "$1" "$work/game.log"; }

# An X server on a free display, DISPLAY set to it; skips (exit 77) when none starts.
start_xvfb() {
    local n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        if wait_for 5 xdotool getdisplaygeometry; then return 0; fi
        kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
    done
    echo "SKIP: Xvfb could not start"; cat "$work/xvfb.log"; exit 77
}

# The game window's size in W and H (the window `win`).
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    W=$WIDTH H=$HEIGHT
}
# Design units to window pixels: fixed height 1920, the visible width follows the window;
# (dx, dy) are from the screen centre, y up.
px() {  # px DX DY -> "x y" in window pixels
    awk -v w="$W" -v h="$H" -v dx="$1" -v dy="$2" \
        'BEGIN { s = h / 1920; printf "%d %d", w / 2 + dx * s, h / 2 - dy * s }'
}
