#!/usr/bin/env python3
"""Runs data/make_changelog.cmake over small changelogs: text that CMake or XML would take as
their own must reach the Debian changelog and the AppStream releases as written, every entry
must be signed on its own day of the week, and a changelog with a mistake must stop the build
with the line it is on.

Usage: make_changelog_test.py CMAKE DATA_DIR
"""
import datetime
import gzip
import os
import random
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

MAINTAINER = "Some One <some.one@example.org>"

# Semicolons and square brackets split or join CMake lists; & and < must be escaped in XML.
TRICKY = """\
# Changelog

An introduction; with [brackets], `## not a version` and lines of any length: """ + "long " * 20 + """

## 1.2.0 (2000-02-29)

- Semicolons; [brackets] & <angles> and `typed` text,
  on a second line; more.
- A second item.

## 1.1.0 (2024-01-01)

- One.

## 1.0.0 (1999-12-31)

- Zero.
"""

BROKEN = [
    ("## 1.0.0 (2026-12-24)\n\nstray text\n", ":3: neither an item"),
    ("## 1.0.0 (2026-12-24)\n- a\n## 1.1.0 (2026-12-25)\n- b\n", ":3: 1.1.0 follows 1.0.0"),
    ("## 1.0.0 (2026-12-24)\n- a\n## 1.0.0 (2026-12-24)\n- b\n", ":3: 1.0.0 is listed twice"),
    ("## 1.0.0 (2026-12-24)\n## 0.9.0 (2026-12-23)\n- a\n", "1.0.0 has no items"),
    ("## 1.0.0 (2026-12-24)\n", "1.0.0 has no items"),
    ("## 0.9.0 (2026-12-24)\n- a\n", "the newest version is 0.9.0, but this is 1.0.0"),
    ("## 1.0.0 (2026-12-24)\n- " + "x" * 77 + "\n", ":2: longer than 78 characters"),
    ("## 1.0.0 (2026-13-01)\n- a\n", ":1: no such date"),
    ("Intro.\n## Version 1.0.0\n- a\n", ":2: not a version line"),
    ("Only an introduction.\n", "no version"),
]


def make(cmake, data, text, out, version):
    changelog = os.path.join(out, "CHANGELOG.md")
    with open(changelog, "w", encoding="utf-8") as f:
        f.write(text)
    return subprocess.run(
        [cmake, f"-DCHANGELOG={changelog}", f"-DVERSION={version}", f"-DMAINTAINER={MAINTAINER}",
         f"-DMETAINFO_IN={os.path.join(data, 'tavimo.metainfo.xml.in')}",
         f"-DMETAINFO={os.path.join(out, 'test.metainfo.xml')}", "-DAPPSTREAM_ID=org.example.test",
         "-DHOMEPAGE=https://example.org/a?b&c", "-DSCREENSHOT=https://example.org/s.png",
         f"-DOUT={out}", "-DGZIP=gzip", "-P", os.path.join(data, "make_changelog.cmake")],
        capture_output=True, text=True)


def check_tricky(cmake, data, out, failures):
    done = make(cmake, data, TRICKY, out, "1.2.0")
    if done.returncode != 0:
        failures.append(f"the tricky changelog was refused: {done.stderr}")
        return
    with gzip.open(os.path.join(out, "changelog.gz"), "rt", encoding="utf-8") as f:
        text = f.read()
    with open(os.path.join(out, "changelog"), encoding="utf-8") as f:
        if f.read() != text:
            failures.append("changelog.gz does not hold the changelog")
    wanted = ("tavimo (1.2.0) unstable; urgency=medium\n\n"
              "  * Semicolons; [brackets] & <angles> and typed text,\n"
              "    on a second line; more.\n"
              "  * A second item.\n\n"
              f" -- {MAINTAINER}  Tue, 29 Feb 2000 12:00:00 +0000\n\n"
              "tavimo (1.1.0) unstable; urgency=medium\n\n  * One.\n\n"
              f" -- {MAINTAINER}  Mon, 01 Jan 2024 12:00:00 +0000\n\n"
              "tavimo (1.0.0) unstable; urgency=medium\n\n  * Zero.\n\n"
              f" -- {MAINTAINER}  Fri, 31 Dec 1999 12:00:00 +0000\n")
    if text != wanted:
        failures.append(f"the changelog is\n{text}\nnot\n{wanted}")
    parsed = subprocess.run(["dpkg-parsechangelog", "-l", os.path.join(out, "changelog"),
                             "--format", "rfc822", "--all"], capture_output=True, text=True)
    versions = re.findall(r"^Version: (.*)$", parsed.stdout, re.M)
    dates = re.findall(r"^Date: (.*)$", parsed.stdout, re.M)
    if (versions != ["1.2.0", "1.1.0", "1.0.0"] or len(dates) != 3 or parsed.stderr or
            parsed.returncode != 0):
        failures.append(f"dpkg-parsechangelog reads {parsed.stdout!r} {parsed.stderr!r}")

    try:
        component = ElementTree.parse(os.path.join(out, "test.metainfo.xml")).getroot()
    except ElementTree.ParseError as error:
        failures.append(f"the metadata is no well-formed XML: {error}")
        return
    releases = [(r.get("version"), r.get("date"), [li.text for li in r.iter("li")])
                for r in component.iter("release")]
    wanted_releases = [
        ("1.2.0", "2000-02-29", ["Semicolons; [brackets] & <angles> and typed text, on a second "
                                 "line; more.", "A second item."]),
        ("1.1.0", "2024-01-01", ["One."]), ("1.0.0", "1999-12-31", ["Zero."])]
    if releases != wanted_releases:
        failures.append(f"the metadata's releases are {releases}")
    if (component.findtext("id") != "org.example.test" or
            component.findtext("url") != "https://example.org/a?b&c"):
        failures.append("the metadata's id or home page is not as given")


def check_days(cmake, data, out, failures):
    """Versions on dates across leap years and centuries, each signed on its weekday."""
    chooser = random.Random(15)
    days = sorted({datetime.date(1890, 1, 1) + datetime.timedelta(chooser.randrange(80000))
                   for _ in range(40)} | {datetime.date(1900, 3, 1), datetime.date(2100, 2, 28),
                                          datetime.date(2000, 3, 1)}, reverse=True)
    text = "".join(f"## 1.{len(days) - n}.0 ({day.isoformat()})\n\n- Item.\n\n"
                   for n, day in enumerate(days))
    done = make(cmake, data, text, out, f"1.{len(days)}.0")
    if done.returncode != 0:
        failures.append(f"the changelog of many dates was refused: {done.stderr}")
        return
    with open(os.path.join(out, "changelog"), encoding="utf-8") as f:
        signed = re.findall(r"^ -- .+>  (.+)$", f.read(), re.M)
    wanted = [day.strftime("%a, %d %b %Y 12:00:00 +0000") for day in days]
    wrong = [(s, w) for s, w in zip(signed, wanted) if s != w]
    if len(signed) != len(days) or wrong:
        failures.append(f"entries signed on the wrong day: {wrong or signed}")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    cmake, data = sys.argv[1:]
    failures = []
    with tempfile.TemporaryDirectory(prefix="tavimo-changelog-") as out:
        check_tricky(cmake, data, out, failures)
        check_days(cmake, data, out, failures)
        for text, reason in BROKEN:
            done = make(cmake, data, text, out, "1.0.0")
            if done.returncode == 0:
                failures.append(f"a broken changelog was taken:\n{text}")
            elif reason not in " ".join(done.stderr.split()):
                failures.append(f"the changelog\n{text}was refused without '{reason}':\n"
                                f"{done.stderr}")
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    if failures:
        return 1
    print(f"1 changelog made as written, one of many dates signed on their days, "
          f"{len(BROKEN)} broken changelogs refused")
    return 0


if __name__ == "__main__":
    sys.exit(main())
