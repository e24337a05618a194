#!/usr/bin/env bash
# Installs what is missing, builds Tavimo (Release, into build/) and starts it: the Tavimo
# window with no arguments; with arguments, the converter tavimo-sprite. Only what the two
# programs need is installed and built; scripts/test.sh brings and builds the rest.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
if (( jobs > 4 )); then jobs=4; fi

bash "$root/scripts/setup.sh" --run
# A first configure leaves out the tests and benchmarks, whose packages are not installed; a
# build folder that has them (from test.sh) keeps them.
options=()
if [[ ! -f "$root/build/CMakeCache.txt" ]]; then
    options=(-DTAVIMO_BUILD_TESTS=OFF -DTAVIMO_BUILD_BENCH=OFF)
fi
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}"
cmake --build "$root/build" --parallel "$jobs" --target tavimo tavimo-sprite

if [[ $# -eq 0 ]]; then
    exec "$root/build/app/tavimo"
fi
exec "$root/build/cli/tavimo-sprite" "$@"
