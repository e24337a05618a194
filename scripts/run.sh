#!/usr/bin/env bash
# Installs what is missing, builds Tavimo (Release, into build/) and starts it: the Tavimo
# window with no arguments; with arguments, the converter tavimo-sprite.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
if (( jobs > 4 )); then jobs=4; fi

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" --parallel "$jobs"

if [[ $# -eq 0 ]]; then
    exec "$root/build/app/tavimo"
fi
exec "$root/build/cli/tavimo-sprite" "$@"
