#!/bin/sh
# corvanta-stages daily DATE prints the board of the date's row of the table (stage-file
# text) and "best N"; a text that is not a date gets a message and exit code 2.
# Usage: stages_daily.sh path/to/corvanta-stages path/to/daily_dates.txt
tool=$1
table=$2
fail=0
for date in 2026-01-01 2028-02-29 2100-03-01; do
  row=$(grep -m1 "^$date " "$table") || { echo "$date: not in the table"; exit 1; }
  want=$(printf '%s\nbest %s' "$(echo "$row" | cut -d' ' -f4)" "$(echo "$row" | cut -d' ' -f2)")
  got=$("$tool" daily "$date") || { echo "$date: exit $?"; fail=1; continue; }
  [ "$got" = "$want" ] || { printf '%s: got\n%s\nwanted\n%s\n' "$date" "$got" "$want"; fail=1; }
done
err=$(mktemp)
for bad in 2026-02-30 2026-1-01 " 2026-01-01" 20260101 "" tomorrow; do
  "$tool" daily "$bad" >/dev/null 2>"$err"
  rc=$?
  [ $rc -eq 2 ] || { echo "\"$bad\": exit $rc, wanted 2"; fail=1; }
  grep -q "is not a date" "$err" || { echo "\"$bad\": no message:"; cat "$err"; fail=1; }
done
rm -f "$err"
exit $fail
