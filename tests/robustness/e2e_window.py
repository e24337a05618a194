#!/usr/bin/env python3
"""Drives the real Tavimo window on an X server as a user would and checks the sprite files,
also for an area pushed past the picture's edge.

Usage: e2e_window.py TAVIMO_EXECUTABLE TAVIMO_SPRITE_EXECUTABLE
Needs Xvfb and xdotool; starts its own X server on a free display.
"""
import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

# The menu bar's height (Window_Layout::Menu_Bar_Height): the toolbar row starts below it.
MENU = 22


def write_bmp(path, width, height, pixel):
    """A plain 24-bit bottom-up BMP; pixel(x, y) gives (r, g, b)."""
    row_bytes = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_bytes - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def pattern(x, y):
    return ((x * 7 + y * 3) % 256, (x * 2 + y * 5) % 256, (x * y) % 256)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def expected_rows(pic_w, pic_h, left, top, width, height, scale):
    """The sprite rows from the picture's pixels: grey mean, block mean, top two bits."""
    def grey(x, y):
        if 0 <= x < pic_w and 0 <= y < pic_h:
            r, g, b = pattern(x, y)
        else:
            r = g = b = 0x40
        return (r + g + b) // 3

    rows = []
    for by in range(height):
        digits = ""
        for bx in range(width):
            total = 0
            for yy in range(scale):
                for xx in range(scale):
                    total += grey(left + bx * scale + xx, top + by * scale + yy)
            digits += str(((total // (scale * scale)) & 192) // 64)
        literals = ",".join("%%" + digits[k:k + 8] for k in range(0, len(digits), 8))
        rows.append("                  word     " + literals)
    return rows


class X:
    def __init__(self, display, config):
        # The program keeps its settings under the configuration folder: a folder of the
        # test's own, so that neither the user's settings nor an earlier run's count.
        os.makedirs(config, exist_ok=True)
        self.env = dict(os.environ, DISPLAY=display, HOME=config, XDG_CONFIG_HOME=config)
        self.env.pop("QT_QPA_PLATFORM", None)

    def run(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                                timeout=30)
        if check and result.returncode != 0:
            raise Failure("xdotool %s failed: %s" % (" ".join(args), result.stderr))
        return result.stdout.strip()

    def find(self, name, timeout=20.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            ids = self.run("search", "--onlyvisible", "--name", name, check=False).split()
            if ids:
                return ids[-1]
            time.sleep(0.2)
        raise Failure("no window named %r appeared" % name)


def main():
    tavimo = os.path.abspath(sys.argv[1])
    converter = os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="tavimo-e2e-")
    xvfb = None
    app = None
    try:
        pic_w, pic_h = 320, 240
        write_bmp(os.path.join(work, "picture.bmp"), pic_w, pic_h, pattern)
        with open(os.path.join(work, "broken.gif"), "wb") as f:
            f.write(b"GIF89a\x10\x00\x10\x00\x80\x00\x00garbage")

        # Xvfb picks a free display itself and tells which on the pipe.
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1200x24",
                                 "-nolisten", "tcp"], pass_fds=(write_end,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        check(number.isdigit(), "Xvfb did not start")
        x = X(":" + number, os.path.join(work, "config"))
        app = subprocess.Popen([tavimo], cwd=work, env=x.env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
        window = x.find("^Tavimo$")
        x.run("windowactivate", "--sync", window, check=False)
        # Without a window manager nothing maximizes the window; give it the screen, so that
        # the sprite panel's controls fit its height and it needs no scroll bar.
        x.run("windowsize", "--sync", window, "1280", "1200", check=False)
        time.sleep(1.0)
        geometry = dict(line.split("=", 1) for line in
                        x.run("getwindowgeometry", "--shell", window).splitlines())
        win_w, win_h = int(geometry["WIDTH"]), int(geometry["HEIGHT"])

        # Every place below is under the menu bar, as the window's layout gives them.
        def click(px, py):
            x.run("mousemove", "--window", window, str(px), str(py + MENU))
            x.run("click", "1")
            time.sleep(0.3)

        def key(name, times=1):
            for _ in range(times):
                x.run("key", "--clearmodifiers", name)
                time.sleep(0.1)

        def windows_named_tavimo():
            return len(x.run("search", "--onlyvisible", "--name", "^Tavimo$", check=False).split())

        # Load Image, then the first file of the list: the broken one, sorted first.
        click(72 + 36, 12)
        click(40, 212 + 8)
        deadline = time.monotonic() + 10
        while windows_named_tavimo() < 2 and time.monotonic() < deadline:
            time.sleep(0.2)
        check(windows_named_tavimo() >= 2, "no message window for the broken picture")
        check(app.poll() is None, "the program ended on a broken picture")
        key("Return")
        time.sleep(0.5)
        check(windows_named_tavimo() == 1, "the message window did not close")
        # The next line of the list, chosen with the keyboard, loads the good picture.
        x.run("windowactivate", "--sync", window, check=False)
        key("Down")
        time.sleep(0.5)
        # Close the browser so that the arrow keys nudge the frame.
        click(72 + 36, 12)

        # A load centres the picture and the frame in the picture view: below the 24-pixel
        # toolbar, above the 20-pixel status line, left of the 300-pixel sprite panel.
        room_w, room_h = win_w - 300, win_h - MENU - 24 - 20
        pic_left = trunc_div(room_w - pic_w, 2)
        pic_top = 24 + trunc_div(room_h - pic_h, 2)
        sprite_left = room_w // 2 - 24
        sprite_top = 24 + room_h // 2 - 24

        # Into the frame without a button (the anchor follows), then drag it by (20, 10).
        cx, cy = sprite_left + 24, sprite_top + 24
        x.run("mousemove", "--window", window, str(cx - 3), str(cy - 3 + MENU))
        time.sleep(0.2)
        x.run("mousemove", "--window", window, str(cx), str(cy + MENU))
        time.sleep(0.2)
        x.run("mousedown", "1")
        time.sleep(0.2)
        for step in range(1, 5):
            x.run("mousemove", "--window", window, str(cx + 5 * step), str(cy + MENU))
            time.sleep(0.1)
        for step in range(1, 3):
            x.run("mousemove", "--window", window, str(cx + 20), str(cy + 5 * step + MENU))
            time.sleep(0.1)
        x.run("mouseup", "1")
        time.sleep(0.2)
        # Nudge three pixels right and two down.
        key("Right", 3)
        key("Down", 2)
        # Width up once (56), scale up once (2), then Preview and Create.
        click(468 + 7, 4 + 4)
        click(620 + 7, 4 + 4)
        click(648 + 44, 12)
        click(744 + 44, 12)

        sprite_path = os.path.join(work, "picture.Sprite")
        deadline = time.monotonic() + 10
        while not os.path.exists(sprite_path) and time.monotonic() < deadline:
            time.sleep(0.2)
        check(os.path.exists(sprite_path), "no sprite file was written")
        with open(sprite_path, "rb") as f:
            lines = f.read().decode("latin-1").split("\r\n")
        check(lines[-1] == "", "the file does not end in CR LF")
        lines = lines[:-1]
        left = sprite_left + 20 + 3 - pic_left
        top = sprite_top + 10 + 2 - pic_top
        expected = expected_rows(pic_w, pic_h, left, top, 56, 48, 2)
        check(lines[4] == "' Original image " + os.path.join(work, "picture.bmp"),
              "line 5 is %r" % lines[4])
        check(lines[6] == "' Sprite Dimensions ; X= 56 Y= 48 Colors= 4", "line 7 is %r" % lines[6])
        check(lines[12].endswith("'" + sprite_path), "line 13 is %r" % lines[12])
        check(lines[13] == "                  byte     7,48,28,24", "line 14 is %r" % lines[13])
        if lines[15:] != expected:
            for i, (got, want) in enumerate(zip(lines[15:], expected)):
                if got != want:
                    print("row %d\n  got  %s\n  want %s" % (i, got, want))
                    break
            check(False, "the sprite rows differ from the picture's pixels at (%d, %d)"
                  % (left, top))

        # Push the frame past the picture's left edge with the keys: the frame is drawn where
        # the area is, on the background, and the file holds exactly that area.
        push = left + 40
        x.run("key", "--clearmodifiers", "--repeat", str(push), "--delay", "5", "Left")
        time.sleep(1.0)
        os.remove(sprite_path)
        click(648 + 44, 12)
        click(744 + 44, 12)
        deadline = time.monotonic() + 10
        while not os.path.exists(sprite_path) and time.monotonic() < deadline:
            time.sleep(0.2)
        check(os.path.exists(sprite_path), "no sprite file was written past the edge")
        with open(sprite_path, "rb") as f:
            lines = f.read().decode("latin-1").split("\r\n")[:-1]
        expected = expected_rows(pic_w, pic_h, -40, top, 56, 48, 2)
        if lines[15:] != expected:
            for gy in range(top - 3, top + 4):
                for guess in range(-80, 200):
                    if lines[15:] == expected_rows(pic_w, pic_h, guess, gy, 56, 48, 2):
                        print("the file holds the area at (%d, %d)" % (guess, gy))
        check(lines[15:] == expected, "past the edge the sprite rows are not the area at (-40, %d)"
              % top)
        # Left of the area on the background: ring 1 black, ring 2 red or green, ring 3 white,
        # then the background.
        origin = dict(line.split("=", 1) for line in
                      x.run("getwindowgeometry", "--shell", window).splitlines())
        row_x = int(origin["X"]) + pic_left - 40 - 5
        row_y = int(origin["Y"]) + MENU + pic_top + top + 20
        shot = subprocess.run(["import", "-window", "root", "-depth", "8", "-crop",
                               "5x1+%d+%d" % (row_x, row_y), "txt:-"],
                              env=x.env, capture_output=True, text=True, timeout=30).stdout
        colours = [line.split()[2] for line in shot.splitlines()[1:]]
        check(len(colours) == 5 and colours[0] == "#404040" and colours[1] == "#404040"
              and colours[3] in ("#FF0000", "#00FF00")
              and colours[2] == "#FFFFFF" and colours[4] == "#000000",
              "no frame where the area is past the edge: %r" % colours)

        click(36, 12)
        try:
            code = app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            code = None
        check(code == 0, "EXIT did not end the program cleanly (exit %r)" % code)

        # Started with the picture named, a first start (settings of its own): Invert chosen in
        # the sprite panel with its Alt key, then Preview and Create; the file must be the one
        # tavimo-sprite writes for the same area and option.
        os.remove(sprite_path)
        x = X(x.env["DISPLAY"], os.path.join(work, "config-2"))
        app = subprocess.Popen([tavimo, os.path.join(work, "picture.bmp")], cwd=work, env=x.env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        window = x.find("Tavimo$")  # the title names the picture first
        x.run("windowactivate", "--sync", window, check=False)
        x.run("windowsize", "--sync", window, "1280", "1200", check=False)
        time.sleep(1.0)
        # A click on the picture view, away from the frame, gives the window the keyboard.
        click(20, win_h - MENU - 40)
        key("alt+i")
        time.sleep(0.3)
        click(648 + 44, 12)
        click(744 + 44, 12)
        deadline = time.monotonic() + 10
        while not os.path.exists(sprite_path) and time.monotonic() < deadline:
            time.sleep(0.2)
        check(os.path.exists(sprite_path), "no sprite file was written after choosing Invert")
        with open(sprite_path, "rb") as f:
            window_lines = f.read().decode("latin-1").split("\r\n")
        left = sprite_left - pic_left
        top = sprite_top - pic_top
        other = os.path.join(work, "converter.Sprite")
        made = subprocess.run([converter, os.path.join(work, "picture.bmp"), "--left", str(left),
                               "--top", str(top), "--invert", "--output", other],
                              capture_output=True, text=True, timeout=30)
        check(made.returncode == 0, "tavimo-sprite failed: %s" % made.stderr)
        with open(other, "rb") as f:
            converter_lines = f.read().decode("latin-1").split("\r\n")
        # Line 3 holds the time of writing, line 13 the file's own path.
        same = [i for i in range(len(window_lines)) if i not in (2, 12)]
        check(len(window_lines) == len(converter_lines)
              and all(window_lines[i] == converter_lines[i] for i in same),
              "the window's file with Invert differs from tavimo-sprite's")
        check(window_lines[15:] != expected_rows(pic_w, pic_h, left, top, 48, 48, 1),
              "Invert chosen in the panel did not change the sprite")
        click(36, 12)
        try:
            code = app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            code = None
        check(code == 0, "EXIT did not end the second run cleanly (exit %r)" % code)

        # A sprite file named at start is shown in the sprite panel: a good one quietly, one
        # with a digit 4 in a row with a message window naming the line.
        broken = os.path.join(work, "broken.Sprite")
        with open(broken, "w", newline="") as f:
            f.write("\r\n".join(converter_lines[:15] + [converter_lines[15].replace("%%", "%%4", 1)]
                                 + converter_lines[16:]))
        for sprite, message in ((other, False), (broken, True)):
            app = subprocess.Popen([tavimo, sprite], cwd=work, env=x.env, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
            window = x.find("^Tavimo$")
            deadline = time.monotonic() + (5 if message else 2)
            while windows_named_tavimo() < 2 and time.monotonic() < deadline:
                time.sleep(0.2)
            check((windows_named_tavimo() >= 2) == message,
                  "%s named at start %s a message" % (os.path.basename(sprite),
                                                      "did not give" if message else "gave"))
            check(app.poll() is None, "the program ended on %s" % os.path.basename(sprite))
            app.kill()
            app.wait(timeout=10)
            deadline = time.monotonic() + 5
            while windows_named_tavimo() > 0 and time.monotonic() < deadline:
                time.sleep(0.2)
        # Under a file-size limit (ulimit -f 4) Create fails with a message naming the reason;
        # the program goes on, and no temporary file is left. SIGXFSZ is at its default in the
        # child (subprocess resets it), so only the program's own handling keeps it alive.
        if os.path.exists(sprite_path):
            os.remove(sprite_path)

        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

        app = subprocess.Popen([tavimo, os.path.join(work, "picture.bmp")], cwd=work, env=x.env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               preexec_fn=limited)
        window = x.find("Tavimo$")  # the title names the picture first
        x.run("windowactivate", "--sync", window, check=False)
        x.run("windowsize", "--sync", window, "1280", "1200", check=False)
        time.sleep(1.0)
        click(648 + 44, 12)
        click(744 + 44, 12)
        # The message window is the only one titled "Tavimo" alone.
        deadline = time.monotonic() + 10
        while windows_named_tavimo() < 1 and time.monotonic() < deadline:
            time.sleep(0.2)
        check(app.poll() is None, "Create under a file-size limit ended the program (exit %r)"
              % app.returncode)
        check(windows_named_tavimo() >= 1, "no message for a write over the file-size limit")
        left_over = [name for name in os.listdir(work) if name.startswith(".picture.Sprite")]
        check(not left_over and not os.path.exists(sprite_path),
              "a write over the file-size limit left %r" % (left_over or ["picture.Sprite"]))
        app.kill()
        app.wait(timeout=10)
        print("1 passed, 0 failed")
    except Failure:
        # What the program printed is the first thing to read when it misbehaved.
        if app:
            if app.poll() is None:
                app.kill()
            output = app.communicate(timeout=10)[0].decode(errors="replace")
            print("tavimo exited with %r and printed:\n%s" % (app.returncode, output))
        raise
    finally:
        if app and app.poll() is None:
            app.kill()
        if xvfb:
            xvfb.send_signal(signal.SIGTERM)
            xvfb.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("FAILED: %s" % failure)
        print("0 passed, 1 failed")
        sys.exit(1)
