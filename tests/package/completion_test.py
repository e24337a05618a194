#!/usr/bin/env python3
"""Runs the bash completion of tavimo-sprite over a table of command lines in a folder of
pictures, sprite files and others, and checks what it offers.

Usage: completion_test.py COMPLETION_SCRIPT OPTION_TABLE
"""
import os
import re
import subprocess
import sys
import tempfile

PICTURES = ["ship.bmp", "SHOT.JPG", "logo.Png", "photo.jpeg", "scan.DIB", "pic.jfif",
            "old.jpe", "anim.gif", "ship.Sprite.png", "two words.bmp", "-dash.png"]
SPRITES = ["ship.Sprite", "OTHER.SPRITE"]
OTHERS = ["notes.txt", "bmp", "jpg.old"]
FOLDER = "art"
IN_FOLDER = ["art/inner.gif", "art/readme.txt"]


def table_options(table):
    with open(table, encoding="utf-8") as f:
        return {m.group(1) for m in (re.match(r"(--?[a-z][a-z0-9-]*)\s", line) for line in f)
                if m}


def replies(script, folder, words, cword=None):
    if cword is None:
        cword = len(words) - 1
    quoted = " ".join("'" + w.replace("'", "'\\''") + "'" for w in words)
    driver = (f"source '{script}' || exit 1\n"
              f"COMP_WORDS=({quoted}); COMP_CWORD={cword}\n"
              "_tavimo_sprite\n"
              'printf "%s\\n" "${COMPREPLY[@]}"\n')
    done = subprocess.run(["bash", "--norc", "--noprofile", "-c", driver], cwd=folder,
                          capture_output=True, text=True, env={"PATH": os.environ["PATH"],
                                                               "HOME": folder,
                                                               "LC_ALL": "C.UTF-8"})
    if done.returncode != 0 or done.stderr:
        raise AssertionError(f"{words}: bash exited {done.returncode}: {done.stderr}")
    return set(filter(None, done.stdout.splitlines()))


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    script, table = (os.path.abspath(a) for a in sys.argv[1:])
    options = table_options(table)
    if "--render" not in options or "--dither" not in options:
        print(f"FAILED: {table} lists {sorted(options)}", file=sys.stderr)
        return 1
    pictures = set(PICTURES) | {FOLDER}
    sprites = set(SPRITES) | {FOLDER}
    everything = set(PICTURES + SPRITES + OTHERS) | {FOLDER}
    dithers = {"none", "ordered", "floyd-steinberg", "atkinson", "blue-noise",
               "jarvis-judice-ninke", "stucki", "burkes", "sierra", "sierra-two-row",
               "sierra-lite"}

    cases = [
        # The picture argument: every picture kind in any case, and folders to reach more.
        (["tavimo-sprite", ""], pictures),
        (["tavimo-sprite", "s"], {"ship.bmp", "scan.DIB", "ship.Sprite.png"}),
        (["tavimo-sprite", "art/"], {"art/inner.gif"}),
        (["tavimo-sprite", "ship.bmp", ""], pictures),
        (["tavimo-sprite", "--invert", ""], pictures),
        (["tavimo-sprite", "--width", "32", ""], pictures),
        # Options, anywhere before a lone --.
        (["tavimo-sprite", "-"], options),
        (["tavimo-sprite", "--"], options),
        (["tavimo-sprite", "--wi"], {"--width"}),
        (["tavimo-sprite", "--w"], {"--watch", "--width"}),
        (["tavimo-sprite", "ship.bmp", "--sc"], {"--scale"}),
        (["tavimo-sprite", "--", "-"], {"-dash.png"}),
        # Values.
        (["tavimo-sprite", "--dither", ""], dithers),
        (["tavimo-sprite", "--dither", "f"], {"floyd-steinberg"}),
        (["tavimo-sprite", "--dither", "="], dithers),
        (["tavimo-sprite", "--dither", "=", "o"], {"ordered"}),
        (["tavimo-sprite", "--dither=a"], {"--dither=atkinson"}),
        (["tavimo-sprite", "--transparent", ""], {"0", "1", "2", "3"}),
        (["tavimo-sprite", "--width", ""], set()),
        (["tavimo-sprite", "--scale", "="], set()),
        (["tavimo-sprite", "--label", ""], set()),
        (["tavimo-sprite", "--cuts", "6"], set()),
        (["tavimo-sprite", "--output", ""], everything),
        (["tavimo-sprite", "--output", "=", "n"], {"notes.txt"}),
        # Sprite files once --render is given, for every argument after it.
        (["tavimo-sprite", "--render", ""], sprites),
        (["tavimo-sprite", "--render", "ship.Sprite", ""], sprites),
        (["tavimo-sprite", "--render", "ship.Sprite", "--zoom", "4", ""], sprites),
        (["tavimo-sprite", "--render", "O"], {"OTHER.SPRITE"}),
        (["tavimo-sprite", "--render", "--zoom", ""], set()),
    ]

    failures = []
    with tempfile.TemporaryDirectory(prefix="tavimo-completion-") as folder:
        os.mkdir(os.path.join(folder, FOLDER))
        for name in PICTURES + SPRITES + OTHERS + IN_FOLDER:
            open(os.path.join(folder, name), "wb").close()
        for words, wanted in cases:
            got = replies(script, folder, words)
            if got != wanted:
                failures.append(f"{words}: offered {sorted(got)}, wanted {sorted(wanted)}")
        registered = subprocess.run(
            ["bash", "--norc", "--noprofile", "-c",
             f"source '{script}'; complete -p tavimo-sprite"],
            capture_output=True, text=True, env={"PATH": os.environ["PATH"], "HOME": folder})
        if "-F _tavimo_sprite tavimo-sprite" not in registered.stdout:
            failures.append(f"not registered for tavimo-sprite: {registered.stdout}"
                            f"{registered.stderr}")
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    if not failures:
        print(f"{len(cases)} command lines complete as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
