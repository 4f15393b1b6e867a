#!/usr/bin/env bash
# Checks the systemd unit sample with `systemd-analyze verify`, its program pointed at the
# one just built:   verify-unit.sh PATH-TO-corvanta-scores
# Exits 77 (skipped) where systemd-analyze is not installed.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v systemd-analyze >/dev/null || { echo "systemd-analyze is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed "s|/usr/local/bin/corvanta-scores|$program|g" "$here/corvanta-scores.service" >"$work/corvanta-scores.service"
systemd-analyze verify "$work/corvanta-scores.service" 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
# Warnings are faults too (an unknown option is only a warning).
if [ -s "$work/err" ]; then cat "$work/err" >&2; exit 1; fi
echo "corvanta-scores.service: verified"
