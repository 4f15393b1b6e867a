#!/usr/bin/env bash
# Makes the README's screenshots with the game's offscreen mode and writes them to docs/
# (stage 60 with the colour symbols also as a protanope sees it, by protanope.sh):
#   tools/screenshots/make.sh [BUILD_DIR]      (default: build)
# Builds the game first. Each picture comes from a fresh data folder and the same fixed
# random seed, so that the same build makes the same pictures; the stage select
# and time-attack select pictures are taken over some progress written into that folder
# with the game's own keys and check values (src/data/ProgressKeys.h).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
docs=$root/docs
keys=$root/src/data/ProgressKeys.h

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target corvanta corvanta-daily-shots >/dev/null
game=$build/corvanta
mkdir -p "$docs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

constant() { sed -n "s/.*$1 = \([0-9]*\);.*/\1/p" "$keys"; }
M=$(constant kCheckMultiplier) A=$(constant kCheckIncrement)
# The check value the game stores beside a value (32-bit, wrapping).
check() {  # check VALUE SALT
    local c=$(( (($1 * M + A) * $2) & 0xFFFFFFFF ))
    [ "$c" -ge 2147483648 ] && c=$((c - 4294967296))
    echo "$c"
}
# A progress store: stages 1 to CLEARED cleared, GROUPS groups open, time-attack bests.
progress() {  # progress DIR CLEARED GROUPS BEST0 BEST1 BEST2 BEST3
    local dir=$1 cleared=$2 groups=$3; shift 3
    local sql="CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
    add() { sql+="INSERT OR REPLACE INTO settings VALUES ('$1', $2);"; }
    add dat2007 "$groups"
    add dat2004 "$(check "$groups" "$(constant kSaltUnlockedGroups)")"
    local i base
    base=$(constant kSaltClearedBase)
    for ((i = 0; i < 80; i++)); do
        local v=$(( i < cleared ? 1 : 0 ))
        add "datd50$i" "$v"
        add "dath50$i" "$(check "$v" $((base + 2 * i)))"
    done
    base=$(constant kSaltTaBestBase)
    i=0
    for best in "$@"; do
        add "data70$i" "$best"
        add "date70$i" "$(check "$best" $((base + 2 * i)))"
        i=$((i + 1))
    done
    mkdir -p "$dir"
    sqlite3 "$dir/progress.sqlite" "$sql"
}

shot() {  # shot NAME ARGS...
    local name=$1; shift
    local data=$work/$name
    [ -d "$data" ] || mkdir -p "$data"
    SDL_AUDIODRIVER=dummy "$game" --offscreen --mute --seed 1 --data-dir "$data" --screenshot "$docs/$name.png" "$@" \
        >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; exit 1; }
    echo "docs/$name.png"
}

portrait=(--window 640x960) landscape=(--window 960x640)
shot title "${portrait[@]}" --lang en --scene title --frames 90
shot title-zh "${portrait[@]}" --lang zh --scene title --frames 90
shot title-ja "${portrait[@]}" --lang ja --scene title --frames 90
progress "$work/stage-select" 23 3 999 999 999 999
shot stage-select "${portrait[@]}" --lang en --scene stageselect --frames 100
progress "$work/time-attack-select" 0 1 14 27 999 999
shot time-attack-select "${portrait[@]}" --lang en --scene timeattackselect --frames 100
shot stage-portrait "${portrait[@]}" --lang en --mode stage --stage 14 --frames 120
shot stage-landscape "${landscape[@]}" --lang en --mode stage --stage 14 --frames 120
shot stage60-symbols "${portrait[@]}" --lang en --mode stage --stage 60 --symbols --frames 120
"$root/tools/screenshots/protanope.sh" "$docs/stage60-symbols.png" "$docs/stage60-symbols-protanope.png"
echo "docs/stage60-symbols-protanope.png"
# The daily puzzle's title button, its select and its result card on a 360 x 640 phone.
SDL_AUDIODRIVER=dummy "$build/tools/screenshots/corvanta-daily-shots" "$build/resources" "$docs" >"$work/daily.log" 2>&1 \
    || { cat "$work/daily.log"; exit 1; }
grep '^/' "$work/daily.log" | sed "s|^$root/||"
