#!/usr/bin/env python3
"""Drives the real tavimo.exe under Wine on an X server of its own, as a user would: started
with a picture named `späť 漢字.png`, Ctrl+S writes its sprite file, which must be byte for
byte the file tavimo-sprite.exe writes for the same picture with its defaults (the centred
48 x 48 area at scale 1), at the same moment.

Usage: e2e_windows.py FOLDER [SCREENSHOT]
FOLDER holds tavimo.exe (Qt's DLLs and platforms\\qwindows.dll beside it) and
tavimo-sprite.exe, as the zip does; WINEPREFIX names the Wine prefix to run them in. The
screen is written to SCREENSHOT as a PNG while the window shows the picture, when named.
Needs wine64, Xvfb, openbox, xdotool and ImageMagick's import.
"""
import calendar
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# The Linux test's failures and picture, from beside this file.
from e2e_window import Failure, check, pattern

NAME = "späť 漢字"


def write_png(path, width, height, pixel):
    """An 8-bit RGB PNG; pixel(x, y) gives (r, g, b)."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y))
                    for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def windows_path(path):
    """The path as Wine's programs see it: the build machine's folders are drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def created_moment(text):
    """Line 3's "' Created MM-DD-YYYY at HH:MM:SS" as seconds since 1970, the time being UTC."""
    found = re.match(r"' Created (\d\d)-(\d\d)-(\d{4}) at (\d\d):(\d\d):(\d\d)$", text)
    check(found, "line 3 names no moment: %r" % text)
    month, day, year, hour, minute, second = (int(part) for part in found.groups())
    return calendar.timegm((year, month, day, hour, minute, second))


def main():
    folder = os.path.abspath(sys.argv[1])
    screenshot = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
    check("WINEPREFIX" in os.environ, "WINEPREFIX names no Wine prefix")
    work = tempfile.mkdtemp(prefix="tavimo-wine-e2e-")
    xvfb = manager = app = None
    try:
        # An even size puts the window's centred frame where the converter's default area is.
        picture = os.path.join(work, NAME + ".png")
        write_png(picture, 320, 240, pattern)
        sprite = os.path.join(work, NAME + ".Sprite")

        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp"], pass_fds=(write_end,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        check(number.isdigit(), "Xvfb did not start")
        # UTF-8, so that Wine reads the picture's name in the arguments as it is spelled; UTC,
        # so that the window's local time is the converter's SOURCE_DATE_EPOCH.
        env = dict(os.environ, DISPLAY=":" + number, LANG="C.UTF-8", LC_ALL="C.UTF-8", TZ="UTC",
                   WINEDEBUG="-all")
        env.pop("QT_QPA_PLATFORM", None)
        manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)

        def xdotool(*args, must=True):
            done = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                                  timeout=30)
            if must and done.returncode != 0:
                raise Failure("xdotool %s failed: %s" % (" ".join(args), done.stderr))
            return done.stdout.strip()

        # What the program says goes to a file: Wine's own processes, started with it, would
        # hold a pipe open after it ends.
        said = os.path.join(work, "said.txt")
        with open(said, "wb") as log:
            app = subprocess.Popen(["wine64", os.path.join(folder, "tavimo.exe"),
                                    windows_path(picture)], cwd=work, env=env,
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)

        def what_it_said():
            with open(said, "rb") as log:
                return log.read().decode("utf-8", "replace")

        # The title names the picture once it is loaded: the name came through whole.
        title = "%s.png (320 × 240) – Tavimo" % NAME
        window = None
        deadline = time.monotonic() + 60
        while window is None and time.monotonic() < deadline:
            if app.poll() is not None:
                raise Failure("tavimo.exe ended at start: %s" % what_it_said())
            for candidate in xdotool("search", "--onlyvisible", "--name", "Tavimo",
                                     must=False).split():
                if xdotool("getwindowname", candidate, must=False) == title:
                    window = candidate
            time.sleep(0.5)
        check(window is not None, "no window titled %r appeared; tavimo.exe said: %s"
              % (title, what_it_said()))
        xdotool("windowactivate", "--sync", window, must=False)
        time.sleep(2.0)
        if screenshot:
            subprocess.run(["import", "-window", "root", screenshot], env=env, check=True,
                           timeout=60)
        xdotool("key", "--clearmodifiers", "ctrl+s")
        deadline = time.monotonic() + 30
        while not os.path.exists(sprite) and time.monotonic() < deadline:
            time.sleep(0.2)
        check(os.path.exists(sprite), "Ctrl+S wrote no %s" % os.path.basename(sprite))
        # The write is done once the file is renamed into place; a moment for the window to
        # settle before it is ended.
        time.sleep(0.5)
        with open(sprite, "rb") as f:
            written = f.read()
        check(written.count(b"\r\n") >= 16, "the window's file is cut short: %r" % written)
        xdotool("key", "--clearmodifiers", "ctrl+q")
        try:
            code = app.wait(timeout=30)
        except subprocess.TimeoutExpired:
            code = None
        check(code == 0, "Ctrl+Q did not end tavimo.exe cleanly (exit %r)" % code)
        app = None

        # The converter writes the same file name beside the picture: its own file, at the
        # moment the window wrote, so that every line must be the same.
        moment = created_moment(written.split(b"\r\n")[2].decode("latin-1"))
        os.remove(sprite)
        made = subprocess.run(["wine64", os.path.join(folder, "tavimo-sprite.exe"),
                               windows_path(picture)], cwd=work,
                              env=dict(env, SOURCE_DATE_EPOCH=str(moment)),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        check(made.returncode == 0, "tavimo-sprite.exe failed: %r" % made.stderr)
        with open(sprite, "rb") as f:
            converted = f.read()
        if written != converted:
            lines = zip(written.split(b"\r\n"), converted.split(b"\r\n"))
            first = next((n for n, (a, b) in enumerate(lines, 1) if a != b), None)
            raise Failure("the window's file differs from tavimo-sprite.exe's (first at line "
                          "%s):\n%r\n%r" % (first, written[:800], converted[:800]))
        check(("' Original image " + windows_path(picture)).encode("utf-8") in written,
              "line 5 does not name the picture by its Windows path")
        print("e2e_windows: Ctrl+S in tavimo.exe wrote %s, byte for byte tavimo-sprite.exe's"
              % os.path.basename(sprite))
        return 0
    except Failure as failure:
        print("e2e_windows: FAILED: %s" % failure, file=sys.stderr)
        return 1
    finally:
        for process in (app, manager, xvfb):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
