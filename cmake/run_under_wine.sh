#!/usr/bin/env bash
# Runs a Qt test program under Wine and prints its log: output a Qt test
# program writes to its standard output does not reach the Linux side under
# Wine, so the log goes to a file (QtTest's -o FILE,txt), read back here.
#   run_under_wine.sh WINE PROGRAM LOG EXIT_HANG -- ARGS...
# EXIT_HANG says what a program that never ends after its log is complete
# is: "fail" (the unit tests), or "tolerated" (the window tests). Wine 8 now
# and then leaves a process hanging in its own exit, its every other thread
# gone and its last thread waiting on the Wine server (seen with the
# thumbnail generator's test, one run in four, and the main window's on a
# loaded machine; Windows itself ends such a process).
# Such a program is stopped EXIT_SECONDS after its log's last line, and,
# when tolerated and its log reports no failure, passes with a note.
set -u
wine="$1" program="$2" log="$3" exit_hang="$4"
shift 4
[ "${1:-}" = "--" ] && shift
exit_seconds="${TENZU_WINE_EXIT_SECONDS:-20}"

mkdir -p "$(dirname "$log")"
rm -f "$log"
"$wine" "$program" "$@" -o "$log,txt" &
pid=$!
finished_at=
while kill -0 "$pid" 2>/dev/null; do
  if [ -z "$finished_at" ] && [ -f "$log" ] && grep -aq '^\*\*\*\*\*\*\*\*\* Finished testing' "$log"; then
    finished_at=$SECONDS
  fi
  if [ -n "$finished_at" ] && ((SECONDS - finished_at >= exit_seconds)); then
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    cat "$log"
    if [ "$exit_hang" = tolerated ] && grep -aq '^Totals: .* 0 failed' "$log"; then
      echo "note: $(basename "$program") did not end ${exit_seconds} s after its log was complete and was stopped;" \
        "every case passed (a hang in Wine's process exit)"
      exit 0
    fi
    echo "$(basename "$program") did not end ${exit_seconds} s after its log was complete" >&2
    exit 1
  fi
  sleep 0.2
done
wait "$pid"
status=$?
if [ -f "$log" ]; then cat "$log"; else echo "(no log was written)"; fi
if [ "$status" -ne 0 ]; then
  echo "$program ended with status $status" >&2
  exit 1
fi
