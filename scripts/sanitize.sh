#!/usr/bin/env bash
# Builds Tavimo with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# every test under them, leak checking included. Exits non-zero on any finding or failure.
# Usage: scripts/sanitize.sh [JUNIT_FILE]   (JUNIT_FILE receives ctest's results)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
if (( jobs > 4 )); then jobs=4; fi

bash "$root/scripts/setup.sh"

# Set before building too: test discovery runs the test programs at build time. Qt on the
# offscreen platform leaks nothing that LeakSanitizer reports; on a real X server (the
# end-to-end test) D-Bus does, which lsan.supp names. strict_string_checks stays off: it
# flags xkbcommon's bounded strndup of unterminated names when the window meets the X server.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DTAVIMO_SANITIZE=ON -DTAVIMO_WERROR=ON -DTAVIMO_BUILD_BENCH=OFF
cmake --build "$root/build-asan" --parallel "$jobs"
junit=()
if [[ $# -gt 0 ]]; then
    junit=(--output-junit "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")")
fi
ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs" --no-tests=error \
    "${junit[@]}"
