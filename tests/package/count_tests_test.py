#!/usr/bin/env python3
"""Runs scripts/count_tests.py, which gives scripts/test.sh its last line, over the JUnit
results of real ctest runs (tests that pass, fail, time out, cannot start, are skipped or are
disabled) and over runs whose build failed or whose results are missing or broken. The last
line must count what happened, and the exit status must be 1 whenever anything failed.

Usage: count_tests_test.py CMAKE CTEST COUNT_TESTS
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

GOOD_PROJECT = r"""
cmake_minimum_required(VERSION 3.22)
project(good NONE)
enable_testing()
add_test(NAME passes COMMAND ${CMAKE_COMMAND} -E true)
add_test(NAME passes_too COMMAND ${CMAKE_COMMAND} -E echo fine)
add_test(NAME skipped_by_output COMMAND ${CMAKE_COMMAND} -E echo "[  SKIPPED ] why")
set_tests_properties(skipped_by_output PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(NAME skipped_by_code COMMAND ${CMAKE_COMMAND} -E env sh -c "exit 77")
set_tests_properties(skipped_by_code PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME disabled COMMAND ${CMAKE_COMMAND} -E true)
set_tests_properties(disabled PROPERTIES DISABLED TRUE)
"""

BAD_PROJECT = r"""
cmake_minimum_required(VERSION 3.22)
project(bad NONE)
enable_testing()
add_test(NAME passes COMMAND ${CMAKE_COMMAND} -E true)
add_test(NAME fails COMMAND ${CMAKE_COMMAND} -E false)
add_test(NAME cannot_start COMMAND /no/such/program)
add_test(NAME times_out COMMAND ${CMAKE_COMMAND} -E sleep 10)
set_tests_properties(times_out PROPERTIES TIMEOUT 1)
"""

# (what the results folder holds, the last line, the exit status). "good" and "bad" stand for
# the two projects' JUnit files; a note is what test.sh writes when a build or ctest fails.
CASES = [
    ("both runs pass or skip", {"plain.xml": "good", "sanitized.xml": "good"},
     "4 passed, 0 failed, 6 skipped", 0),
    ("a failed, a timed-out and a missing test", {"plain.xml": "bad", "sanitized.xml": "good"},
     "3 passed, 3 failed, 3 skipped", 1),
    ("the plain build failed", {"plain.build": "plain: the build failed", "sanitized.xml": "good"},
     "2 passed, 1 failed, 3 skipped", 1),
    ("the sanitized build failed",
     {"plain.xml": "good", "sanitized.ctest": "sanitized: scripts/sanitize.sh exited 1"},
     "2 passed, 1 failed, 3 skipped", 1),
    ("ctest ended badly although every test passed",
     {"plain.xml": "good", "plain.ctest": "plain: ctest exited 8", "sanitized.xml": "good"},
     "4 passed, 1 failed, 6 skipped", 1),
    ("ctest ended badly with failed tests", {"plain.xml": "bad", "plain.ctest":
                                             "plain: ctest exited 8", "sanitized.xml": "good"},
     "3 passed, 3 failed, 3 skipped", 1),
    ("no results and no note", {"plain.xml": "good"}, "2 passed, 1 failed, 3 skipped", 1),
    ("results that cannot be read", {"plain.xml": "<testsuite", "sanitized.xml": "good"},
     "2 passed, 1 failed, 3 skipped", 1),
    ("nothing at all", {}, "0 passed, 2 failed, 0 skipped", 1),
    # test.sh --windows names the Windows build's run too; each run named must leave results.
    ("three runs named, all pass", {"plain.xml": "good", "sanitized.xml": "good",
                                    "windows.xml": "good"},
     "6 passed, 0 failed, 9 skipped", 0, ["plain", "sanitized", "windows"]),
    ("the Windows run named but without results", {"plain.xml": "good", "sanitized.xml": "good"},
     "4 passed, 1 failed, 6 skipped", 1, ["plain", "sanitized", "windows"]),
    ("the Windows run failed", {"plain.xml": "good", "sanitized.xml": "good",
                                "windows.xml": "bad"},
     "5 passed, 3 failed, 6 skipped", 1, ["plain", "sanitized", "windows"]),
]


def junit_of(cmake, ctest, work, name, project):
    source = os.path.join(work, name)
    build = os.path.join(source, "build")
    os.makedirs(source)
    with open(os.path.join(source, "CMakeLists.txt"), "w", encoding="utf-8") as f:
        f.write(project)
    subprocess.run([cmake, "-S", source, "-B", build], check=True, capture_output=True)
    junit = os.path.join(work, f"{name}.xml")
    subprocess.run([ctest, "--test-dir", build, "--output-junit", junit], capture_output=True)
    return junit


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    cmake, ctest, count_tests = sys.argv[1:]
    failures = []
    with tempfile.TemporaryDirectory(prefix="tavimo-count-") as work:
        junits = {name: junit_of(cmake, ctest, work, name, project)
                  for name, project in [("good", GOOD_PROJECT), ("bad", BAD_PROJECT)]}
        for number, (what, files, last_line, status, *runs) in enumerate(CASES):
            results = os.path.join(work, f"results{number}")
            os.mkdir(results)
            for name, content in files.items():
                if content in junits:
                    shutil.copy(junits[content], os.path.join(results, name))
                else:
                    with open(os.path.join(results, name), "w", encoding="utf-8") as f:
                        f.write(content + "\n")
            done = subprocess.run([sys.executable, count_tests, results] + (runs[0] if runs else []),
                                  capture_output=True, text=True)
            lines = done.stdout.splitlines()
            counted = [line for line in lines
                       if re.fullmatch(r"\d+ passed, \d+ failed, \d+ skipped", line)]
            if lines[-1:] != [last_line] or len(counted) != 1 or done.returncode != status:
                failures.append(f"{what}: ends '{lines[-1:]}', exit {done.returncode}, not "
                                f"'{last_line}', exit {status}:\n{done.stdout}{done.stderr}")
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    if failures:
        return 1
    print(f"{len(CASES)} sets of results counted as they happened")
    return 0


if __name__ == "__main__":
    sys.exit(main())
