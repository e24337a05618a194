#!/usr/bin/env bash
# Installs what is missing, builds Tavimo with warnings as errors into build/ and runs every
# test, then builds and runs them all again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/, see sanitize.sh). Both runs happen even when the first fails. The last line
# counts the tests of both runs: `N passed, N failed, N skipped`; a build that fails, or a test
# run that ends without its results, counts as one failed test. Exits non-zero when anything
# failed.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
if (( jobs > 4 )); then jobs=4; fi

if ! bash "$root/scripts/setup.sh"; then
    echo "test: scripts/setup.sh failed, so nothing was built or tested"
    echo "0 passed, 1 failed, 0 skipped"
    exit 1
fi

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# Each run leaves its JUnit results, or a note of what failed before or beside them.
echo "test: the plain build (build/)"
if cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVIMO_WERROR=ON &&
    cmake --build "$root/build" --parallel "$jobs"; then
    ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs" --no-tests=error \
        --output-junit "$results/plain.xml" || echo "plain: ctest exited $?" >"$results/plain.ctest"
else
    echo "plain: the build failed, so its tests did not run" >"$results/plain.build"
fi

echo "test: the sanitized build (build-asan/)"
bash "$root/scripts/sanitize.sh" "$results/sanitized.xml" ||
    echo "sanitized: scripts/sanitize.sh exited $?" >"$results/sanitized.ctest"

python3 - "$results" <<'EOF'
import os
import sys
import xml.etree.ElementTree as ElementTree

results = sys.argv[1]
passed = failed = skipped = 0
for run in ["plain", "sanitized"]:
    notes = [os.path.join(results, f"{run}.{kind}") for kind in ["build", "ctest"]]
    notes = [open(note).read().strip() for note in notes if os.path.exists(note)]
    junit = os.path.join(results, f"{run}.xml")
    counts = [0, 0, 0]
    try:
        cases = list(ElementTree.parse(junit).getroot().iter("testcase"))
    except FileNotFoundError:
        cases = None
    except ElementTree.ParseError as error:
        cases = None
        notes.append(f"{run}: the results cannot be read ({error})")
    if cases is not None:
        for case in cases:
            status = case.get("status")
            if status == "run" and case.find("failure") is None:
                counts[0] += 1
            elif status in ("notrun", "disabled") and case.find("skipped") is not None:
                counts[2] += 1
            else:
                counts[1] += 1
    elif not notes:
        notes.append(f"{run}: the tests left no results")
    # A build or a test run that failed without a failed test to show for it is one failure.
    if notes and counts[1] == 0:
        counts[1] = 1
    for note in notes:
        print(f"test: {note}")
    print(f"test: the {run} build, {counts[0]} passed, {counts[1]} failed, {counts[2]} skipped")
    passed, failed, skipped = passed + counts[0], failed + counts[1], skipped + counts[2]
print(f"{passed} passed, {failed} failed, {skipped} skipped")
sys.exit(1 if failed else 0)
EOF
