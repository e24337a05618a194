#!/usr/bin/env python3
"""Builds the Debian package from a finished build, looks into it and runs it unpacked.

Usage: package_test.py BUILD_DIR VERSION CPACK TEST_DATA
The package is written into a temporary folder of its own, so the build folder's package and
the tests running beside this one are left alone.
"""
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

PICTURE_TYPES = ["image/bmp", "image/jpeg", "image/gif", "image/png"]
ICON_SIZES = [16, 32, 48, 64, 128, 256]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# Every program runs with this environment: a home of the test's own, no library path.
SANDBOX = None


def run(command, env=None, cwd=None):
    done = subprocess.run(command, capture_output=True, text=True, env=env or SANDBOX, cwd=cwd)
    check(done.returncode == 0,
          f"{' '.join(command)} exited {done.returncode}:\n{done.stdout}{done.stderr}")
    return done


def expected_files():
    """Every file the package must hold, with its mode; nothing else may be in it."""
    files = {
        "usr/bin/tavimo": "-rwxr-xr-x",
        "usr/bin/tavimo-sprite": "-rwxr-xr-x",
        "usr/share/applications/tavimo.desktop": "-rw-r--r--",
        "usr/share/icons/hicolor/scalable/apps/tavimo.svg": "-rw-r--r--",
        "usr/share/man/man1/tavimo.1.gz": "-rw-r--r--",
        "usr/share/man/man1/tavimo-sprite.1.gz": "-rw-r--r--",
        "usr/share/bash-completion/completions/tavimo-sprite": "-rw-r--r--",
    }
    for size in ICON_SIZES:
        files[f"usr/share/icons/hicolor/{size}x{size}/apps/tavimo.png"] = "-rw-r--r--"
    return files


def check_file_list(deb):
    listing = run(["dpkg-deb", "--contents", deb]).stdout.splitlines()
    found = {}
    for line in listing:
        # -rw-r--r-- root/root      313 2026-01-01 12:00 ./usr/share/applications/tavimo.desktop
        fields = line.split(None, 5)
        check(len(fields) == 6, f"unexpected line in the file list: {line}")
        mode, owner, path = fields[0], fields[1], fields[5]
        check(owner == "root/root", f"{path} belongs to {owner}, not root/root")
        check(path.startswith("./usr/"), f"{path} lies outside /usr")
        if mode.startswith("d"):
            check(mode == "drwxr-xr-x", f"folder {path} has mode {mode}")
        else:
            found[path[2:]] = mode
    expected = expected_files()
    missing = sorted(set(expected) - set(found))
    extra = sorted(set(found) - set(expected))
    check(not missing, f"the package lacks {missing}")
    check(not extra, f"the package holds files it should not: {extra}")
    for path, mode in expected.items():
        check(found[path] == mode, f"{path} has mode {found[path]}, not {mode}")


def parse_depends(text):
    """[(name, operator or None, version or None), ...] from a Depends field without
    alternatives."""
    depends = []
    for item in text.split(","):
        item = item.strip()
        check("|" not in item, f"unexpected alternative in Depends: {item}")
        match = re.fullmatch(r"([a-z0-9][a-z0-9+.-]*)(?::[a-z0-9-]+)?"
                             r"(?:\s*\((<<|<=|=|>=|>>)\s*([^)\s]+)\))?", item)
        check(match is not None, f"cannot read the dependency '{item}'")
        depends.append(match.groups())
    return depends


def check_control(deb, version, arch):
    fields = {}
    for name in ["Package", "Version", "Architecture", "Maintainer", "Description", "Depends",
                 "Section"]:
        fields[name] = run(["dpkg-deb", "--field", deb, name]).stdout.strip()
    check(fields["Package"] == "tavimo", f"Package is '{fields['Package']}'")
    check(fields["Version"] == version, f"Version is '{fields['Version']}', not {version}")
    check(fields["Architecture"] == arch, f"Architecture is '{fields['Architecture']}'")
    check(re.fullmatch(r".+ <[^<>@\s]+@[^<>@\s]+>", fields["Maintainer"]) is not None,
          f"Maintainer '{fields['Maintainer']}' is no name and address")
    summary = fields["Description"].splitlines()[0]
    check(0 < len(summary) <= 80, f"the description's summary line is '{summary}'")
    for line in fields["Description"].splitlines():
        check(len(line) <= 80, f"description line over 80 characters: '{line}'")
    check(fields["Section"] == "graphics", f"Section is '{fields['Section']}'")

    depends = parse_depends(fields["Depends"])
    names = [name for name, _, _ in depends]
    for library in ["libpng16-16", "libjpeg62-turbo", "libgif7"]:
        check(library in names, f"Depends lacks {library}: {fields['Depends']}")
    for qt in ["libqt6core6", "libqt6gui6", "libqt6widgets6"]:
        check(qt in names, f"Depends lacks {qt}: {fields['Depends']}")
        operator, wanted = next((o, v) for n, o, v in depends if n == qt)
        check(operator == ">=" and wanted.startswith("6."),
              f"{qt} should be wanted at version 6 or later: {fields['Depends']}")
    # apt must be able to satisfy every dependency from what this system has installed, which
    # is what the programs were built and linked against.
    for name, operator, wanted in depends:
        query = subprocess.run(["dpkg-query", "-W", "-f", "${Status}\t${Version}", name],
                               capture_output=True, text=True, env=SANDBOX)
        status, _, installed = query.stdout.partition("\t")
        check(query.returncode == 0 and status == "install ok installed",
              f"the dependency {name} is not installed here")
        if operator:
            ok = subprocess.run(["dpkg", "--compare-versions", installed,
                                 {"<<": "lt", "<=": "le", "=": "eq", ">=": "ge",
                                  ">>": "gt"}[operator], wanted], env=SANDBOX)
            check(ok.returncode == 0,
                  f"{name} {installed} does not satisfy ({operator} {wanted})")


def help_options(program, env):
    """The long options the installed converter's own --help names."""
    text = run([program, "--help"], env=env).stdout
    options = set(re.findall(r"(?<![\w-])--[a-z][a-z0-9-]*", text))
    check("--width" in options and "--output" in options,
          f"--help names no options:\n{text}")
    return options


def check_gzip(path):
    with open(path, "rb") as f:
        header = f.read(10)
    check(header[:2] == b"\x1f\x8b", f"{path} is not gzip-compressed")
    check(header[3] & 0x08 == 0, f"{path} keeps the file name in its gzip header")
    check(header[4:8] == b"\0\0\0\0", f"{path} keeps a time in its gzip header")


def check_man_page(root, name, options, env):
    path = os.path.join(root, "usr/share/man/man1", name + ".1.gz")
    check_gzip(path)
    with gzip.open(path, "rt", encoding="utf-8") as f:
        source = f.read()
    title = name.upper().replace("-", "\\-")
    check(re.search(rf"^\.TH {re.escape(title)} 1 ", source, re.M) is not None,
          f"{name}.1 has no title line for {title}(1)")
    # groff warns about what it cannot set: unknown requests, bad escapes, lines it breaks.
    shown = subprocess.run(["groff", "-man", "-ww", "-Tutf8", "-P-cbou"], input=source,
                           capture_output=True, text=True, env=env)
    check(shown.returncode == 0 and shown.stderr == "",
          f"groff complains about {name}.1:\n{shown.stderr}")
    text = shown.stdout
    check(re.search(rf"^NAME\n\s+{re.escape(name)}\s+-\s", text, re.M) is not None,
          f"{name}.1 has no NAME line for {name}:\n{text[:400]}")
    undocumented = sorted(o for o in options if not re.search(rf"(?<![\w-]){o}(?![\w-])", text))
    check(not undocumented, f"{name}.1 does not describe {undocumented}")


def completion_words(root, words, cword, env):
    """The replies of the installed completion for the command line `words`."""
    script = os.path.join(root, "usr/share/bash-completion/completions/tavimo-sprite")
    quoted = " ".join("'" + w.replace("'", "'\\''") + "'" for w in words)
    driver = (f"source '{script}' || exit 1\n"
              "complete -p tavimo-sprite >/dev/null || exit 1\n"
              f"COMP_WORDS=({quoted}); COMP_CWORD={cword}\n"
              "_tavimo_sprite\n"
              'printf "%s\\n" "${COMPREPLY[@]}"\n')
    done = run(["bash", "--norc", "--noprofile", "-c", driver], env=env)
    return set(filter(None, done.stdout.splitlines()))


def check_desktop_entry(root, env):
    path = os.path.join(root, "usr/share/applications/tavimo.desktop")
    run(["desktop-file-validate", path], env=env)
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, equals, value = line.rstrip("\n").partition("=")
            if equals:
                entry[key] = value
    command = entry.get("Exec", "").split()
    check(command[:1] == ["tavimo"] and os.access(os.path.join(root, "usr/bin/tavimo"), os.X_OK),
          f"the desktop entry starts '{entry.get('Exec')}', not the packaged tavimo")
    check(command[1:] == ["%f"], f"the desktop entry does not hand over a file: {command}")
    types = entry.get("MimeType", "").rstrip(";").split(";")
    check(types == PICTURE_TYPES, f"the desktop entry opens {types}, not {PICTURE_TYPES}")
    check(entry.get("Icon") == "tavimo", f"the desktop entry's icon is '{entry.get('Icon')}'")


def check_no_search_path(root):
    for program in ["tavimo", "tavimo-sprite"]:
        dynamic = run(["readelf", "--dynamic", os.path.join(root, "usr/bin", program)]).stdout
        check(re.search(r"\((RPATH|RUNPATH)\)", dynamic) is None,
              f"{program} carries a library search path:\n{dynamic}")


def check_converter_without_qt(root):
    """The converter links the format libraries and no Qt library at all; the window links Qt."""
    def needed(program):
        dynamic = run(["readelf", "--dynamic", os.path.join(root, "usr/bin", program)]).stdout
        return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
    converter = needed("tavimo-sprite")
    check(converter, "readelf lists no libraries for tavimo-sprite")
    qt = [name for name in converter if name.startswith("libQt")]
    check(not qt, f"tavimo-sprite links Qt: {qt}")
    for library in ["libpng16.so", "libjpeg.so", "libgif.so"]:
        check(any(name.startswith(library) for name in converter),
              f"tavimo-sprite does not link {library}: {converter}")
    check(any(name.startswith("libQt6Widgets") for name in needed("tavimo")),
          "tavimo does not link Qt's widgets")


def check_conversion(root, test_data, work, env):
    """The unpacked converter makes the golden file: the system's format libraries are found
    without help."""
    golden = os.path.join(test_data, "golden", "hopper_jpeg_over_the_edge.Sprite")
    picture = os.path.join(work, "hopper.jpg")
    shutil.copy(os.path.join(test_data, "testimages/good/jpeg/pillow/hopper.jpg"), picture)
    run([os.path.join(root, "usr/bin/tavimo-sprite"), "hopper.jpg", "--left", "-10",
         "--top=100", "--width", "24", "--height", "9", "--scale", "4", "--output", "edge.txt"],
        env=env, cwd=work)
    with open(os.path.join(work, "edge.txt"), "rb") as f:
        written = f.read().split(b"\r\n")
    with open(golden, "rb") as f:
        wanted = f.read().replace(b"{dir}", work.encode()).split(b"\r\n")
    check(len(written) == len(wanted), "the unpacked converter wrote another number of lines")
    for number, (got, want) in enumerate(zip(written, wanted), start=1):
        if number == 3:  # the time of writing
            check(got.startswith(b"' Created "), f"line 3 is {got!r}")
            continue
        check(got == want, f"line {number} is {got!r}, not {want!r}")


def main():
    global SANDBOX
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    build, version, cpack, test_data = sys.argv[1:]
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    for tool in ["dpkg-deb", "dpkg-shlibdeps", "file", "groff", "readelf",
                 "desktop-file-validate"]:
        check(shutil.which(tool) is not None,
              f"{tool} is missing: scripts/setup.sh installs what the package test needs")

    with tempfile.TemporaryDirectory(prefix="tavimo-package-") as tmp:
        home = os.path.join(tmp, "home")
        os.mkdir(home)
        env = {k: v for k, v in os.environ.items() if not k.startswith(("LD_", "QT_"))}
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), LC_ALL="C.UTF-8")
        SANDBOX = env

        out = os.path.join(tmp, "out")
        run([cpack, "--config", os.path.join(build, "CPackConfig.cmake"), "-G", "DEB",
             "-B", out], env=env)
        debs = sorted(f for f in os.listdir(out) if f.endswith(".deb"))
        check(debs == [f"tavimo_{version}_{arch}.deb"], f"cpack wrote {debs}")
        deb = os.path.join(out, debs[0])

        check_control(deb, version, arch)
        check_file_list(deb)

        root = os.path.join(tmp, "root")
        run(["dpkg", "-x", deb, root])
        sprite = os.path.join(root, "usr/bin/tavimo-sprite")
        said = run([sprite, "--version"], env=env).stdout
        check(said == f"tavimo-sprite {version}\n", f"--version says {said!r}")
        check_no_search_path(root)
        check_converter_without_qt(root)
        work = os.path.join(tmp, "work")
        os.mkdir(work)
        check_conversion(root, test_data, work, env)

        options = help_options(sprite, env)
        check_man_page(root, "tavimo-sprite", options, env)
        check_man_page(root, "tavimo", set(), env)
        offered = completion_words(root, ["tavimo-sprite", "--"], 1, env)
        check(options <= offered,
              f"the completion does not offer {sorted(options - offered)}")
        check_desktop_entry(root, env)
    print(f"tavimo_{version}_{arch}.deb: files, dependencies, pages and completion as expected")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
