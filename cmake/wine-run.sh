#!/bin/bash
# Runs one Windows program of the tests under Wine: wine-run.sh WINE PROGRAM [ARGUMENT...]
#
# On a loaded machine Wine now and then fails to start a program at all: the process ends at
# once with no output, before any of the program's own code has run (a test program always
# prints at least Google Test's header). Such a start says nothing of the program, so it is
# tried again, twice at most. A run that printed anything is the program's own, and its status
# stands; a program that truly fails before printing fails every time.
wine=$1
shift
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
for attempt in 1 2 3; do
    "$wine" "$@" >"$work/out" 2>"$work/err"
    status=$?
    if (( status == 0 )) || [[ -s $work/out || -s $work/err ]] || (( attempt == 3 )); then
        break
    fi
    echo "wine-run: Wine ended $1 at once (status $status) with no output; starting it again" >&2
done
cat "$work/out"
cat "$work/err" >&2
exit "$status"
