#!/usr/bin/env bash
# Installs what is missing, builds Tavimo with warnings as errors into build/ and runs every
# test, then builds and runs them all again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/, see sanitize.sh). Both runs happen even when the first fails. The last line
# counts the tests of both runs (count_tests.py): `N passed, N failed, N skipped`; a build that
# fails, or a test run that ends without its results, counts as one failed test. Exits
# non-zero when anything failed. Then the converter's Windows build and its tests under Wine
# (scripts/windows.sh --converter --test) run and are counted with them; --linux-only leaves
# them out.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
if (( jobs > 4 )); then jobs=4; fi
runs=(plain sanitized)
if [[ ${1:-} != --linux-only ]]; then
    runs+=(windows)
fi

if ! bash "$root/scripts/setup.sh"; then
    echo "test: scripts/setup.sh failed, so nothing was built or tested"
    echo "0 passed, 1 failed, 0 skipped"
    exit 1
fi

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# Each run leaves its JUnit results, or a note of what failed before or beside them.
echo "test: the plain build (build/)"
if cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVIMO_WERROR=ON \
    -DTAVIMO_BUILD_TESTS=ON -DTAVIMO_BUILD_BENCH=ON &&
    cmake --build "$root/build" --parallel "$jobs"; then
    ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs" --no-tests=error \
        --output-junit "$results/plain.xml" || echo "plain: ctest exited $?" >"$results/plain.ctest"
else
    echo "plain: the build failed, so its tests did not run" >"$results/plain.build"
fi

echo "test: the sanitized build (build-asan/)"
bash "$root/scripts/sanitize.sh" "$results/sanitized.xml" ||
    echo "sanitized: scripts/sanitize.sh exited $?" >"$results/sanitized.ctest"

if [[ " ${runs[*]} " == *" windows "* ]]; then
    echo "test: the Windows build under Wine (build-windows/)"
    start=$SECONDS
    bash "$root/scripts/windows.sh" --converter --test "$results/windows.xml" ||
        echo "windows: scripts/windows.sh exited $?" >"$results/windows.ctest"
    echo "test: the Windows build and its tests took $((SECONDS - start)) s"
fi

python3 "$root/scripts/count_tests.py" "$results" "${runs[@]}"
counted=$?
if (( counted > 1 )); then
    echo "test: the results could not be counted (count_tests.py exited $counted)"
    echo "0 passed, 1 failed, 0 skipped"
    exit 1
fi
exit "$counted"
