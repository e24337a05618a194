#!/usr/bin/env python3
"""Counts the tests of scripts/test.sh's two runs into its last line.

Usage: count_tests.py RESULTS_DIR [RUN...]
For each run (plain, then sanitized, unless the runs are named, as test.sh names the Windows
build's run too) RESULTS_DIR may hold RUN.xml, ctest's JUnit results, and
RUN.build or RUN.ctest, a line saying that the build failed or that ctest ended badly. Prints
a line for each run, then `N passed, N failed, N skipped` for both. A run whose build or ctest
failed without a failed test to show for it counts as one failure, and so do results that are
missing or cannot be read. Exits 1 when anything failed.
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

RUNS = ["plain", "sanitized"]


def count_run(results, run):
    """(passed, failed, skipped, notes) of one run."""
    notes = []
    for kind in ["build", "ctest"]:
        note = os.path.join(results, f"{run}.{kind}")
        if os.path.exists(note):
            with open(note, encoding="utf-8", errors="replace") as f:
                notes.append(f.read().strip() or f"{run}: the {kind} failed")
    passed = failed = skipped = 0
    junit = os.path.join(results, f"{run}.xml")
    try:
        cases = list(ElementTree.parse(junit).getroot().iter("testcase"))
    except FileNotFoundError:
        cases = None
        if not notes:
            notes.append(f"{run}: the tests left no results")
    except ElementTree.ParseError as error:
        cases = None
        notes.append(f"{run}: the results cannot be read ({error})")
    for case in cases or []:
        status = case.get("status")
        # ctest marks a test that could not start as not run and "skipped" too; only a skip the
        # test itself asked for (its skip output or exit code) or a disabled test is a skip.
        skip = case.find("skipped")
        reason = skip.get("message", "") if skip is not None else ""
        asked = reason.startswith(("SKIP_REGULAR_EXPRESSION", "SKIP_RETURN_CODE"))
        if status == "run" and case.find("failure") is None:
            passed += 1
        elif status == "disabled" or (status == "notrun" and asked):
            skipped += 1
        else:
            failed += 1
    if notes and failed == 0:
        failed = 1
    return passed, failed, skipped, notes


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    totals = [0, 0, 0]
    for run in sys.argv[2:] or RUNS:
        passed, failed, skipped, notes = count_run(sys.argv[1], run)
        for note in notes:
            print(f"test: {note}")
        print(f"test: the {run} build, {passed} passed, {failed} failed, {skipped} skipped")
        totals = [totals[0] + passed, totals[1] + failed, totals[2] + skipped]
    print(f"{totals[0]} passed, {totals[1]} failed, {totals[2]} skipped")
    return 1 if totals[1] else 0


if __name__ == "__main__":
    sys.exit(main())
