#!/usr/bin/env python3
"""Runs data/make_docs.cmake over small option tables: text that troff or CMake would take as
their own must reach the manual page as written, and a table with a mistake must stop the
build with the line it is on.

Usage: make_docs_test.py CMAKE DATA_DIR
"""
import os
import subprocess
import sys
import tempfile

# Each meaning holds something that troff (a leading dot or quote, a backslash, a dash) or
# CMake (a semicolon, square brackets) would otherwise swallow or split.
TRICKY_TABLE = """\
# comment lines and blank lines are skipped

--alpha         N           -
    .5 of it; or [more] than that.
    'Quoted' and back\\slash, 255 - m, `--alpha=3` typed.
--beta          -           -
    A flag; with `-` alone.
--gamma         one|two-three   choices
    Picks `two-three`.
"""

BROKEN_TABLES = [
    ("--alpha  N  -\n    Open `quote.\n", "backquote is not closed"),
    ("    A meaning first.\n--alpha  N  -\n    Fine.\n", ":1: a meaning before any option"),
    ("--alpha  N  -\n    Fine.\nalpha  N  -\n    Fine.\n", ":3: not an option line"),
    ("--alpha  -  file\n    A flag cannot complete.\n", ":1: --alpha takes no value"),
    ("--alpha  N  -\n    One.\n--alpha  N  -\n    Two.\n", ":3: --alpha is listed twice"),
    ("--alpha  N  -\n", "--alpha has no meaning"),
    ("--alpha  N  a'b\n    Quote.\n", "no list of plain words"),
]


def make(cmake, data, table_text, out, changelog="## 9.8.7 (2031-04-05)\n\n- Items.\n"):
    table = os.path.join(out, "table.txt")
    with open(table, "w", encoding="utf-8") as f:
        f.write(table_text)
    changes = os.path.join(out, "CHANGELOG.md")
    with open(changes, "w", encoding="utf-8") as f:
        f.write(changelog)
    return subprocess.run([cmake, f"-DTABLE={table}", f"-DSOURCE={data}", f"-DOUT={out}",
                           "-DVERSION=9.8.7", f"-DCHANGELOG={changes}", "-P",
                           os.path.join(data, "make_docs.cmake")],
                          capture_output=True, text=True)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    cmake, data = sys.argv[1:]
    failures = []
    with tempfile.TemporaryDirectory(prefix="tavimo-docs-") as out:
        done = make(cmake, data, TRICKY_TABLE, out)
        if done.returncode != 0:
            failures.append(f"the tricky table was refused: {done.stderr}")
        else:
            page = os.path.join(out, "man", "tavimo-sprite.1")
            shown = subprocess.run(["groff", "-man", "-ww", "-Tutf8", "-P-cbou", page],
                                   capture_output=True, text=True,
                                   env={"PATH": os.environ["PATH"], "LC_ALL": "C.UTF-8"})
            if shown.stderr:
                failures.append(f"groff complains: {shown.stderr}")
            text = " ".join(shown.stdout.split())
            for wanted in [".5 of it; or [more] than that.", "'Quoted' and back\\slash",
                           "255 - m", "--alpha=3 typed.", "--alpha N",
                           "--beta A flag; with - alone.", "--gamma one|two-three",
                           "Picks two-three.", "Tavimo 9.8.7", "2031-04-05",
                           "tavimo-sprite [--recipe file] [--watch]"]:
                if wanted not in text:
                    failures.append(f"the page does not show '{wanted}':\n{shown.stdout}")
            with open(os.path.join(out, "completion", "tavimo-sprite"), encoding="utf-8") as f:
                completion = f.read()
            for wanted in ["_tavimo_sprite_options='--alpha --beta --gamma'", "--alpha) ;;",
                           "--gamma) _tavimo_sprite_words 'one two-three' \"$cur\" ;;"]:
                if wanted not in completion:
                    failures.append(f"the completion lacks {wanted}")
            if "--beta)" in completion:
                failures.append("the completion completes a value for the flag --beta")

        for table_text, reason in BROKEN_TABLES:
            done = make(cmake, data, table_text, out)
            if done.returncode == 0 or reason not in done.stderr:
                failures.append(f"{table_text!r}: exit {done.returncode}, wanted '{reason}' in:"
                                f"\n{done.stderr}")
        # A version the changelog does not list leaves the pages without a date: refused.
        done = make(cmake, data, TRICKY_TABLE, out, changelog="## 9.8.6 (2031-01-01)\n")
        if done.returncode == 0 or "no line \"## 9.8.7 (YEAR-MONTH-DAY)\"" not in " ".join(
                done.stderr.split()):
            failures.append(f"a changelog without 9.8.7: exit {done.returncode}:\n{done.stderr}")
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    if not failures:
        print(f"1 table made as written, {len(BROKEN_TABLES)} broken tables refused")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
