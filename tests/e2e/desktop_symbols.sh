#!/usr/bin/env bash
# The desktop program with --symbols: the colour symbols switch is on and kept in the
# settings file, so that a later start without the option still has it; a start that
# never had it leaves the switch off.
#
#   desktop_symbols.sh CORVANTA
# Exit 0 pass, 1 fail, 77 skipped (no sqlite3).
set -u
game=$1
command -v sqlite3 >/dev/null || { echo "SKIP: sqlite3 is not installed (scripts/install-deps.sh)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; tail -n 20 "$work/game.log" 2>/dev/null; exit 1; }

# run DATA_DIR [OPTIONS...]: a few frames offscreen, on to the title.
run() {
    local data=$1; shift
    SDL_AUDIODRIVER=dummy "$game" --offscreen --mute --frames 5 --scene title --data-dir "$data" "$@" \
        >"$work/game.log" 2>&1 || fail "the game did not run with $*"
}
# The stored switch, or "none" when the file has no such value.
stored() { sqlite3 "$1/progress.sqlite" "SELECT value FROM settings WHERE key = 'symbols.dat'" 2>/dev/null || true; }

run "$work/plain"
case "$(stored "$work/plain")" in ""|0) ;; *) fail "the symbols are on without --symbols: $(stored "$work/plain")" ;; esac

run "$work/symbols" --symbols
[ "$(stored "$work/symbols")" = 1 ] || fail "--symbols did not keep the switch on: '$(stored "$work/symbols")'"
run "$work/symbols"
[ "$(stored "$work/symbols")" = 1 ] || fail "a start without --symbols lost the switch: '$(stored "$work/symbols")'"
echo "PASS"
