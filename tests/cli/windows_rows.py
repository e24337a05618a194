#!/usr/bin/env python3
"""The Windows converter under Wine against the Linux converter, over the picture corpus.

Usage: windows_rows.py LINUX_CONVERTER WINDOWS_CONVERTER TEST_DATA [WINE [ARGUMENT...]]

Every picture of the corpus (tests/data/testimages outside reference/, and the fixtures), and
one named outside ASCII, is converted by both programs with each option set. Both must write
the same sprite files, refuse the same pictures with the same words, and end with the same
exit code. Each sprite file must match line for line but for lines 5 and 13, the picture's and
the file's paths, which on Windows must be the same paths in Windows' form (Z:\\..., as Wine
shows the Linux root). Prints what differs; exits 1 when anything does.

WINE is the command the Windows program runs under, with its arguments before the program's:
the tests' wrapper, which starts a program again when Wine failed to start it, and Wine.
"""
import os
import shutil
import subprocess
import sys
import tempfile

KINDS = (".bmp", ".gif", ".jpg", ".jpeg", ".png")
OPTION_SETS = [
    [],
    ["--width", "24", "--height", "10", "--left", "3", "--top", "2", "--scale", "2",
     "--dither", "floyd-steinberg", "--auto-levels", "--grey", "luma"],
    ["--width", "16", "--height", "8", "--transparent", "2", "--invert", "--dither",
     "blue-noise", "--linear", "--cuts", "40,120,200"],
]
UNICODE_NAME = "sp\u00e4\u0165 \u6f22\u5b57.png"
# Windows takes a command line of at most 32767 characters.
BATCH = 60


def corpus(data):
    pictures = []
    for top in ("testimages/good", "testimages/questionable", "testimages/bad", "fixtures"):
        for folder, _, files in os.walk(os.path.join(data, top)):
            for name in files:
                if name.lower().endswith(KINDS):
                    pictures.append(os.path.join(folder, name))
    return sorted(pictures)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def run(command, env):
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL, timeout=900)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode(
        "utf-8", "replace")


def sprites(folder):
    found = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".Sprite"):
            with open(os.path.join(folder, name), "rb") as f:
                found[name] = f.read()
            os.remove(os.path.join(folder, name))
    return found


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    linux, windows, data = sys.argv[1:4]
    wine = sys.argv[4:] or ["wine64"]
    env = dict(os.environ, SOURCE_DATE_EPOCH="1700000000", WINEDEBUG="-all")
    pictures = corpus(data)
    if len(pictures) < 100:
        print(f"windows_rows: only {len(pictures)} pictures found under {data}")
        return 1
    faults = []
    compared = 0
    with tempfile.TemporaryDirectory(prefix="tavimo-rows-") as work:
        names = []
        for picture in pictures:
            name = os.path.relpath(picture, data).replace(os.sep, "__")
            shutil.copyfile(picture, os.path.join(work, name))
            names.append(name)
        shutil.copyfile(os.path.join(data, "testimages/good/png/pngsuite/basn2c08.png"),
                        os.path.join(work, UNICODE_NAME))
        names.append(UNICODE_NAME)
        for options in OPTION_SETS:
            label = " ".join(options) or "(no options)"
            for start in range(0, len(names), BATCH):
                batch = [os.path.join(work, name) for name in names[start:start + BATCH]]
                linux_run = run([linux] + options + batch, env)
                linux_files = sprites(work)
                windows_run = run(wine + [windows] + options + [windows_path(p) for p in batch],
                                  env)
                windows_files = sprites(work)
                if linux_run[0] != windows_run[0]:
                    faults.append(f"{label}: exit {linux_run[0]} on Linux, {windows_run[0]} on "
                                  f"Windows, for {names[start]} and the {len(batch) - 1} after it")
                # The same refusals in the same words, the paths aside.
                # The C library ends Windows' text lines in CR LF.
                # The wrapper's note on a start it tried again is no message of the converter's.
                windows_errors = "".join(line for line in windows_run[2].splitlines(True)
                                         if not line.startswith("wine-run: "))
                windows_errors = windows_errors.replace("\r\n", "\n").replace("Z:" + work.replace("/", "\\") + "\\",
                                                        work + "/")
                if linux_run[2] != windows_errors:
                    faults.append(f"{label}: the messages differ:\n--- Linux\n{linux_run[2]}"
                                  f"--- Windows\n{windows_errors}")
                if sorted(linux_files) != sorted(windows_files):
                    only = set(linux_files) ^ set(windows_files)
                    faults.append(f"{label}: written on one system only: {sorted(only)}")
                for name, linux_bytes in linux_files.items():
                    if name not in windows_files:
                        continue
                    compared += 1
                    linux_lines = linux_bytes.split(b"\r\n")
                    windows_lines = windows_files[name].split(b"\r\n")
                    if len(linux_lines) != len(windows_lines):
                        faults.append(f"{label}: {name} has {len(linux_lines)} lines on Linux, "
                                      f"{len(windows_lines)} on Windows")
                        continue
                    for number, (a, b) in enumerate(zip(linux_lines, windows_lines), 1):
                        if number in (5, 13):
                            a = a.decode("utf-8", "replace")
                            path = os.path.join(work, name[:-len(".Sprite")])
                            # Line 5 names the picture, line 13 the sprite file, each absolute.
                            a = a.replace(work + "/", windows_path(work) + "\\")
                            b = b.decode("utf-8", "replace")
                            if a != b or windows_path(work) not in b:
                                faults.append(f"{label}: {name} line {number}: {b!r} on "
                                              f"Windows for {a!r} ({path})")
                        elif a != b:
                            faults.append(f"{label}: {name} line {number}: {b!r} on Windows, "
                                          f"{a!r} on Linux")
                            break
    for fault in faults[:40]:
        print(f"windows_rows: {fault}")
    print(f"windows_rows: {len(pictures) + 1} pictures, {len(OPTION_SETS)} option sets, "
          f"{compared} sprite files compared, {len(faults)} differences")
    return 1 if faults or compared == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
