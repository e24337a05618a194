#!/usr/bin/env bash
# Takes docs/screenshot.png (a virtual 1920 x 1080 screen) and docs/screenshot-1024x600.png
# (a small laptop's): the window with a sample picture loaded, the frame tripled in scale and
# previewed, and the sprite panel beside it with its grid and the pixels near a cut. The
# browser is part of the picture, so the pointer is driven with xdotool, the way a user would
# click.
#
# Usage: scripts/screenshot.sh [build-dir]   (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program="$build/app/tavimo"

display=${SCREENSHOT_DISPLAY:-:99}

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is not installed" >&2; exit 1; }
done
[ -x "$program" ] || { echo "screenshot.sh: build the program first ($program)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
stop() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$app_pid" ] && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
    app_pid=""
    xvfb_pid=""
}
cleanup() {
    stop
    rm -rf "$work"
}
trap cleanup EXIT

# The program's lists start in the working folder, so start it beside the sample picture.
cp "$root/tests/data/testimages/good/jpeg/pillow/flower.jpg" "$work/"

# Places under the menu bar (Window_Layout::Menu_Bar_Height), as the window's layout gives them.
menu=22
click() { xdotool mousemove "$1" $(($2 + menu)) click 1; sleep 0.4; }

# shoot WIDTH HEIGHT OUTPUT
shoot() {
    local width=$1 height=$2 output=$3
    Xvfb "$display" -screen 0 "${width}x${height}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    for _ in $(seq 50); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.1
    done
    # A first start, whatever the last run remembered.
    rm -rf "$work/config"
    (cd "$work" && exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" HOME="$work" \
        XDG_CONFIG_HOME="$work/config" "$program") &
    app_pid=$!

    local window
    window=$(xdotool search --sync --onlyvisible --name '^Tavimo$' | head -n 1)
    # A bare X server has no window manager to maximise the window; do its part.
    xdotool windowmove "$window" 0 0
    xdotool windowsize "$window" "$width" "$height"
    sleep 1

    # The frame starts on the picture view's middle: below the toolbar, above the status
    # line, left of the sprite panel.
    local room_w=$((width - 320)) room_h=$((height - menu - 44))
    local frame_x=$((room_w / 2 - 14)) frame_y=$((menu + 24 + room_h / 2 - 14))
    click 108 12    # Load Image: shows the picture browser
    click 40 220    # the first (only) picture in the file list
    click 108 12    # and hides the browser again
    click 627 8     # Up3 twice: scale 3
    click 627 8
    xdotool mousemove "$frame_x" "$frame_y"; sleep 0.2
    xdotool mousemove $((frame_x + 1)) $((frame_y + 1)); sleep 0.4   # over the frame: green
    click 692 12    # Preview Sprite
    xdotool key alt+g; sleep 0.3           # the panel's pixel grid
    xdotool key alt+n; sleep 0.3           # and the pixels near a cut
    xdotool mousemove $((width - 400)) $((menu + 12)); sleep 0.4   # park the pointer on the toolbar

    import -window root "$output"
    echo "wrote $output"
    stop
}

shoot 1920 1080 "$root/docs/screenshot.png"
shoot 1024 600 "$root/docs/screenshot-1024x600.png"
