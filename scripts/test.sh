#!/usr/bin/env bash
# Installs what is missing, builds Tavimo with warnings as errors into build/ and runs every
# test, then builds and runs them all again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/). Exits non-zero when a build or any test fails.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
if (( jobs > 4 )); then jobs=4; fi

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVIMO_WERROR=ON
cmake --build "$root/build" --parallel "$jobs"
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"
bash "$root/scripts/sanitize.sh"
