#!/usr/bin/env bash
# Takes docs/screenshot.png: the window on a virtual 1600 x 1000 screen with a sample picture
# loaded, the frame tripled in scale and previewed, and the sprite panel beside it with its
# grid and the pixels near a cut. The browser is part of the picture, so the
# pointer is driven with xdotool, the way a user would click.
#
# Usage: scripts/screenshot.sh [build-dir]   (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program="$build/app/tavimo"
output="$root/docs/screenshot.png"
display=${SCREENSHOT_DISPLAY:-:99}

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is not installed" >&2; exit 1; }
done
[ -x "$program" ] || { echo "screenshot.sh: build the program first ($program)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done

# The program's lists start in the working folder, so start it beside the sample picture.
cp "$root/tests/data/testimages/good/jpeg/pillow/flower.jpg" "$work/"
# A first start, whatever the last run remembered.
(cd "$work" && exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" HOME="$work" \
    XDG_CONFIG_HOME="$work/config" "$program") &
app_pid=$!

window=$(xdotool search --sync --onlyvisible --name '^Tavimo$' | head -n 1)
# A bare X server has no window manager to maximise the window; do its part.
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1600 1000
sleep 1

click() { xdotool mousemove "$1" "$2" click 1; sleep 0.4; }
click 108 12    # Load Image: shows the picture browser
click 40 220    # the first (only) picture in the file list
click 627 8     # Up3 twice: scale 3
click 627 8
xdotool mousemove 840 530; sleep 0.2
xdotool mousemove 841 531; sleep 0.4   # over the frame: it turns green
click 692 12    # Preview Sprite
xdotool key alt+g; sleep 0.3           # the panel's pixel grid
xdotool key alt+n; sleep 0.3           # and the pixels near a cut
xdotool mousemove 1500 12; sleep 0.4   # park the pointer on the toolbar, away from the frame

import -window root "$output"
echo "wrote $output"
