#!/bin/bash
# The Windows tests' Wine wrapper: it starts a program again only when Wine ended it at once
# with no output, and otherwise hands on the run's output and status unchanged.
set -u
wrapper=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# A stand-in for wine64: each start is counted; the starts listed in SILENT end at once with
# status 5 and no output, the others print and end with STATUS.
cat >"$work/wine" <<'FAKE'
#!/bin/bash
count=$(( $(cat "$COUNT" 2>/dev/null || echo 0) + 1 ))
echo "$count" >"$COUNT"
if [[ " $SILENT " == *" $count "* ]]; then exit 5; fi
if [[ -n $PRINT ]]; then echo "out $*"; echo "err $count" >&2; fi
exit "$STATUS"
FAKE
chmod +x "$work/wine"

check() { # name silent print status expected_status expected_starts expected_out
    rm -f "$work/count"
    out=$(COUNT=$work/count SILENT=$2 PRINT=$3 STATUS=$4 "$wrapper" "$work/wine" prog.exe --a 2>"$work/err")
    status=$?
    starts=$(cat "$work/count")
    if [[ $status != "$5" || $starts != "$6" || $out != "$7" ]]; then
        echo "FAIL $1: status $status (want $5), starts $starts (want $6), output '$out' (want '$7')"
        cat "$work/err"
        failed=1
    fi
}
check "a silent failed start is started again"  "1 2" yes 0 0 3 "out prog.exe --a"
check "a run that printed keeps its failure"     ""    yes 3 3 1 "out prog.exe --a"
check "a silent success is not run again"        ""    ""  0 0 1 ""
check "three silent starts fail with Wine's status" "1 2 3" yes 0 5 3 ""
check "a silent start, then a printed failure"   "1"   yes 4 4 2 "out prog.exe --a"

# Standard error stays standard error, and the note names the program.
rm -f "$work/count"
COUNT=$work/count SILENT=1 PRINT=yes STATUS=0 "$wrapper" "$work/wine" prog.exe >/dev/null 2>"$work/err"
if ! grep -q "^err 2$" "$work/err" || ! grep -q "Wine ended prog.exe at once" "$work/err"; then
    echo "FAIL standard error: $(cat "$work/err")"
    failed=1
fi
exit $failed
