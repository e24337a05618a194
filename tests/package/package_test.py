#!/usr/bin/env python3
"""Builds the Debian package from a finished build, looks into it and runs it unpacked; or
looks into the package installed on this system, as built from debian/.

Usage: package_test.py BUILD_DIR VERSION CPACK TEST_DATA SOURCE_DIR plain|unoptimised|sanitized
       package_test.py --installed SOURCE_DIR
The package is written into a temporary folder of its own, so the build folder's package and
the tests running beside this one are left alone. The installed package (the autopkgtest's
case) is held to the same, its version read from SOURCE_DIR/debian/changelog; its files are
copied as dpkg lists them, after `dpkg --verify` has found them as installed, and lintian,
which needs the .deb, is left to scripts/debian.sh. The package of a sanitized build, which is
never shipped, is not held to Debian's hardening: the sanitizers' checks take its place. An
unoptimised (Debug) build is held to all of it but the fortified functions, which
_FORTIFY_SOURCE makes only where the compiler optimises.
"""
import datetime
import email.utils
import fnmatch
import gzip
import grp
import os
import pwd
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

SPRITE_TYPE = "text/x-tavimo-sprite"
OPENED_TYPES = ["image/bmp", "image/jpeg", "image/gif", "image/png", SPRITE_TYPE]
ICON_SIZES = [16, 32, 48, 64, 128, 256]
APPSTREAM_ID = "org.example.tavimo"
METAINFO = f"usr/share/metainfo/{APPSTREAM_ID}.metainfo.xml"
# freedesktop.org's main menu categories; an entry belongs under exactly one.
MAIN_CATEGORIES = {"AudioVideo", "Audio", "Video", "Development", "Education", "Game",
                   "Graphics", "Network", "Office", "Science", "Settings", "System", "Utility"}
DEP5_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# Every program runs with this environment: a home of the test's own, no library path.
SANDBOX = None


def run(command, env=None, cwd=None, input=None):
    done = subprocess.run(command, capture_output=True, text=True, env=env or SANDBOX, cwd=cwd,
                          input=input)
    check(done.returncode == 0,
          f"{' '.join(command)} exited {done.returncode}:\n{done.stdout}{done.stderr}")
    return done


def expected_files(version):
    """Every file the package must hold, with its mode; nothing else may be in it. A package
    with a Debian revision, built from debian/, also holds debian/changelog and its lintian
    override."""
    files = {
        "usr/bin/tavimo": "-rwxr-xr-x",
        "usr/bin/tavimo-sprite": "-rwxr-xr-x",
        "usr/share/applications/tavimo.desktop": "-rw-r--r--",
        "usr/share/icons/hicolor/scalable/apps/tavimo.svg": "-rw-r--r--",
        "usr/share/man/man1/tavimo.1.gz": "-rw-r--r--",
        "usr/share/man/man1/tavimo-sprite.1.gz": "-rw-r--r--",
        "usr/share/bash-completion/completions/tavimo-sprite": "-rw-r--r--",
        "usr/share/doc/tavimo/copyright": "-rw-r--r--",
        "usr/share/doc/tavimo/changelog.gz": "-rw-r--r--",
        METAINFO: "-rw-r--r--",
        "usr/share/mime/packages/tavimo.xml": "-rw-r--r--",
    }
    for size in ICON_SIZES:
        files[f"usr/share/icons/hicolor/{size}x{size}/apps/tavimo.png"] = "-rw-r--r--"
    if "-" in version:
        files["usr/share/doc/tavimo/changelog.Debian.gz"] = "-rw-r--r--"
        files["usr/share/lintian/overrides/tavimo"] = "-rw-r--r--"
    return files


def deb_listing(deb):
    """(mode, owner, ./path) of every entry of a .deb."""
    listing = []
    for line in run(["dpkg-deb", "--contents", deb]).stdout.splitlines():
        # -rw-r--r-- root/root      313 2026-01-01 12:00 ./usr/share/applications/tavimo.desktop
        fields = line.split(None, 5)
        check(len(fields) == 6, f"unexpected line in the file list: {line}")
        listing.append((fields[0], fields[1], fields[5]))
    return listing


def installed_listing():
    """(mode, owner, ./path) of every entry of the installed package, as the files are."""
    listing = []
    for path in run(["dpkg", "--listfiles", "tavimo"]).stdout.splitlines():
        if path == "/.":
            continue
        info = os.lstat(path)
        owner = f"{pwd.getpwuid(info.st_uid).pw_name}/{grp.getgrgid(info.st_gid).gr_name}"
        # Folders end in "/", as in a .deb's list.
        folder = "/" if stat.S_ISDIR(info.st_mode) else ""
        listing.append((stat.filemode(info.st_mode), owner, "." + path + folder))
    return listing


def check_file_list(listing, version):
    found = {}
    for mode, owner, path in listing:
        check(owner == "root/root", f"{path} belongs to {owner}, not root/root")
        check(path.startswith("./usr/"), f"{path} lies outside /usr")
        if mode.startswith("d"):
            check(mode == "drwxr-xr-x", f"folder {path} has mode {mode}")
        else:
            found[path[2:]] = mode
    expected = expected_files(version)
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


def check_control(field, version, arch):
    """The control fields, each as `field(name)` gives it."""
    fields = {}
    for name in ["Package", "Version", "Architecture", "Maintainer", "Description", "Depends",
                 "Section"]:
        fields[name] = field(name)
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
    # Qt's own translations, which the window loads beside its own.
    for library in ["libpng16-16", "libjpeg62-turbo", "libgif7", "qt6-translations-l10n"]:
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


def help_options(program, env, some):
    """The long options the installed program's own --help names; `some` must be among them."""
    text = run([program, "--help"], env=env).stdout
    options = set(re.findall(r"(?<![\w-])--[a-z][a-z0-9-]*", text))
    check(some <= options, f"--help names no options:\n{text}")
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
    check(re.search(rf'^\.TH {re.escape(title)} 1 "\d{{4}}-\d\d-\d\d" ', source, re.M) is not None,
          f"{name}.1's title line has no date")
    # groff warns about what it cannot set: unknown requests, bad escapes, lines it breaks.
    shown = subprocess.run(["groff", "-man", "-ww", "-Tutf8", "-P-cbou"], input=source,
                           capture_output=True, text=True, env=env)
    check(shown.returncode == 0 and shown.stderr == "",
          f"groff complains about {name}.1:\n{shown.stderr}")
    # man as lintian runs it: its own preprocessors and a line width of 80.
    read = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", path],
                          capture_output=True, text=True, env=dict(env, MANWIDTH="80"))
    check(read.returncode == 0 and read.stderr == "",
          f"man -l complains about {name}.1:\n{read.stderr}")
    text = shown.stdout
    check(re.search(rf"^NAME\n\s+{re.escape(name)}\s+-\s", text, re.M) is not None,
          f"{name}.1 has no NAME line for {name}:\n{text[:400]}")
    undocumented = sorted(o for o in options if not re.search(rf"(?<![\w-]){o}(?![\w-])", text))
    check(not undocumented, f"{name}.1 does not describe {undocumented}")
    return text


def man_section(text, heading):
    """The text of one section of a page as groff shows it, or None."""
    match = re.search(rf"^{re.escape(heading)}\n(.*?)(?=^[A-Z][A-Z ]*\n|\Z)", text, re.M | re.S)
    return " ".join(match.group(1).split()) if match else None


def check_window_page(text):
    """tavimo(1) says what a user of the window looks up."""
    for heading, wanted in [
            ("OPTIONS", ["-h, --help", "--version"]),
            ("KEYS", ["Ctrl+O", "Ctrl+P", "Ctrl+S", "Ctrl+0", "Ctrl+1", "Alt+G"]),
            ("EXIT STATUS", ["0", "1", "2"]),
            ("ENVIRONMENT", ["DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME",
                             "HOME", "LANG"]),
            ("FILES", ["~/.config/Tavimo/Tavimo.conf", "name.Sprite"])]:
        section = man_section(text, heading)
        check(section is not None, f"tavimo.1 has no {heading} section")
        missing = [w for w in wanted if not re.search(rf"(?<![\w/.~-]){re.escape(w)}(?![\w-])",
                                                      section)]
        check(not missing, f"tavimo.1's {heading} does not name {missing}: {section}")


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
    # A German desktop names and describes Tavimo in German.
    for key in ["Name", "GenericName", "Comment"]:
        check(entry.get(f"{key}[de]") and
              (key == "Name" or entry.get(f"{key}[de]") != entry.get(key)),
              f"the desktop entry has no German {key}: '{entry.get(f'{key}[de]')}'")
    command = entry.get("Exec", "").split()
    check(command[:1] == ["tavimo"] and os.access(os.path.join(root, "usr/bin/tavimo"), os.X_OK),
          f"the desktop entry starts '{entry.get('Exec')}', not the packaged tavimo")
    check(command[1:] == ["%f"], f"the desktop entry does not hand over a file: {command}")
    check(entry.get("TryExec") == "tavimo",
          f"the desktop entry's TryExec is '{entry.get('TryExec')}', not tavimo")
    types = entry.get("MimeType", "").rstrip(";").split(";")
    check(types == OPENED_TYPES, f"the desktop entry opens {types}, not {OPENED_TYPES}")
    check(entry.get("Icon") == "tavimo", f"the desktop entry's icon is '{entry.get('Icon')}'")
    categories = entry.get("Categories", "").rstrip(";").split(";")
    main = [c for c in categories if c in MAIN_CATEGORIES]
    check(main == ["Graphics"], f"the desktop entry's main categories are {main}, "
                                f"not just Graphics: {categories}")


def check_sprite_type(root, work, env):
    """The sprite files' type, as the shared MIME database is built from it when the package
    is installed: their names and their first line, a kind of text."""
    source = os.path.join(root, "usr/share/mime/packages/tavimo.xml")
    space = "{http://www.freedesktop.org/standards/shared-mime-info}"
    types = ElementTree.parse(source).getroot().findall(f"{space}mime-type")
    check([t.get("type") for t in types] == [SPRITE_TYPE],
          f"tavimo.xml defines {[t.get('type') for t in types]}, not {SPRITE_TYPE}")
    parents = [p.get("type") for p in types[0].findall(f"{space}sub-class-of")]
    check(parents == ["text/plain"], f"{SPRITE_TYPE} is a kind of {parents}, not text/plain")

    database = os.path.join(work, "mime")
    os.makedirs(os.path.join(database, "packages"))
    shutil.copy(source, os.path.join(database, "packages"))
    built = run(["update-mime-database", "-V", database], env=env)
    check("warning" not in (built.stdout + built.stderr).lower(),
          f"update-mime-database warns about tavimo.xml:\n{built.stdout}{built.stderr}")
    with open(os.path.join(database, "globs2"), encoding="utf-8") as f:
        globs = [line.strip().split(":") for line in f if not line.startswith("#")]
    check([g[1:3] for g in globs] == [[SPRITE_TYPE, "*.sprite"]],
          f"the database's names are {globs}, not *.Sprite for {SPRITE_TYPE}")
    with open(os.path.join(database, "magic"), "rb") as f:
        magic = f.read()
    check(b"[50:" + SPRITE_TYPE.encode() + b"]\n>0=\x00\x0a' Tavimo v\n" in magic,
          f"the database does not know sprite files by their first line: {magic!r}")


def check_metainfo(root, source, version, env):
    """The AppStream metadata: valid without the network, for the packaged desktop entry,
    with a screenshot and every version of CHANGELOG.md as a release."""
    path = os.path.join(root, METAINFO)
    # The file alone, then the unpacked package, where the desktop entry it names must be.
    for command, target in [("validate", path), ("validate-tree", root)]:
        done = subprocess.run(["appstreamcli", command, "--no-net", "--pedantic", "--strict",
                               target], capture_output=True, text=True, env=env)
        findings = [line for line in done.stdout.splitlines()
                    if re.match(r"\s*[EWIP]: ", line)]
        check(done.returncode == 0 and not findings,
              f"appstreamcli {command} finds (exit {done.returncode}):\n"
              f"{done.stdout}{done.stderr}")

    component = ElementTree.parse(path).getroot()
    check(component.get("type") == "desktop-application" and
          component.findtext("id") == APPSTREAM_ID,
          f"the metadata is for {component.get('type')} {component.findtext('id')}")
    launchable = component.find("launchable[@type='desktop-id']")
    check(launchable is not None and launchable.text == "tavimo.desktop" and
          os.path.isfile(os.path.join(root, "usr/share/applications", launchable.text)),
          "the metadata does not launch the packaged desktop entry")
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    for key in ["name", "summary"]:
        german = [e.text for e in component.findall(key) if e.get(lang) == "de"]
        check(len(german) == 1 and german[0] and
              (key == "name" or german[0] != component.findtext(key)),
              f"the metadata has no German {key}: {german}")
    check(component.findtext("project_license") == "MIT",
          f"the metadata's licence is {component.findtext('project_license')}")
    images = [i.text for i in component.findall("screenshots/screenshot/image")]
    check(len(images) == 1 and re.fullmatch(r"https://\S+\.png", images[0] or ""),
          f"the metadata's screenshots are {images}")
    check(component.find("screenshots/screenshot[@type='default']/caption") is not None,
          "the screenshot has no caption")

    with open(os.path.join(source, "CHANGELOG.md"), encoding="utf-8") as f:
        headings = re.findall(r"^## (\S+) \((\d{4}-\d\d-\d\d)\)$", f.read(), re.M)
    releases = [(r.get("version"), r.get("date")) for r in component.findall("releases/release")]
    check(releases == headings, f"the metadata's releases {releases} are not CHANGELOG.md's "
                                f"{headings}")
    check(releases[:1] and releases[0][0] == version,
          f"the newest release is {releases[:1]}, not {version}")


def check_changelog(root, source, version, env):
    """The package's changelog: CHANGELOG.md's versions and items as a Debian changelog that
    dpkg reads, each entry signed on its day of the week."""
    path = os.path.join(root, "usr/share/doc/tavimo/changelog.gz")
    check_gzip(path)
    with gzip.open(path, "rt", encoding="utf-8") as f:
        text = f.read()
    plain = os.path.join(os.path.dirname(path), "changelog")
    with open(plain, "w", encoding="utf-8") as f:
        f.write(text)
    parsed = run(["dpkg-parsechangelog", "-l", plain, "--format", "rfc822", "--all"], env=env)
    check(parsed.stderr == "", f"dpkg-parsechangelog warns:\n{parsed.stderr}")
    versions = re.findall(r"^Version: (.*)$", parsed.stdout, re.M)
    os.remove(plain)
    with open(os.path.join(source, "CHANGELOG.md"), encoding="utf-8") as f:
        markdown = f.read()
    headings = re.findall(r"^## (\S+) \((\d{4})-(\d\d)-(\d\d)\)$", markdown, re.M)
    check(versions == [h[0] for h in headings],
          f"the changelog holds {versions}, CHANGELOG.md {[h[0] for h in headings]}")
    check(versions[:1] == [version], f"the changelog's newest version is {versions[:1]}")
    trailers = re.findall(r"^ -- (.+ <[^<>]+>)  (.+)$", text, re.M)
    check(len(trailers) == len(headings), f"the changelog's signatures are {trailers}")
    for (_, year, month, day), (_, date) in zip(headings, trailers):
        when = email.utils.parsedate_to_datetime(date)
        check(when.date() == datetime.date(int(year), int(month), int(day)) and
              date.startswith(when.strftime("%a, ")),
              f"the entry of {year}-{month}-{day} is signed '{date}'")
    for line in text.splitlines():
        check(len(line) <= 80 or line.startswith(" -- "),
              f"changelog line over 80 characters: '{line}'")
    # Each item, with its lines joined, as the changelog gives it.
    items = re.findall(r"^- (.*(?:\n  .*)*)", markdown.split("\n## ", 1)[1], re.M)
    entries = " ".join(text.split())
    for item in items:
        wanted = "* " + " ".join(item.replace("`", "").split())
        check(wanted in entries, f"the changelog lacks '{wanted}'")


def read_dep5(path):
    """The paragraphs of a machine-readable copyright file, each a dict of field to lines."""
    with open(path, encoding="utf-8") as f:
        paragraphs = [p for p in f.read().split("\n\n") if p.strip()]
    parsed = []
    for paragraph in paragraphs:
        fields = {}
        name = None
        for line in paragraph.splitlines():
            if line.startswith(" "):
                check(name is not None, "copyright: a continuation line opens a paragraph")
                fields[name].append("" if line == " ." else line[1:])
            else:
                name, colon, value = line.partition(":")
                check(colon and re.fullmatch(r"[A-Za-z][A-Za-z0-9-]*", name),
                      f"copyright: not a field: '{line}'")
                check(name not in fields, f"copyright: {name} twice in a paragraph")
                fields[name] = [value.strip()]
        parsed.append(fields)
    return parsed


# A picture of each collection that tests/data/testimages/SOURCES.md lists, with the licence
# the collection gives it there.
PICTURE_LICENCES = [
    ("testimages/good/bmp/bmpsuite-g/pal1.bmp", "public-domain"),
    ("testimages/bad/bmp/bmpsuite-b/badrle.bmp", "public-domain"),
    ("testimages/reference/bmpsuite/readme.txt", "GPL-3+"),
    ("testimages/good/jpeg/pillow/hopper.jpg", "MIT-CMU"),
    ("testimages/reference/pillow/hopper.png", "MIT-CMU"),
    ("testimages/good/jpeg/libjpeg-turbo/testorig.jpg", "IJG"),
    ("testimages/good/jpeg/libjpeg-turbo/testimgint.jpg", "IJG"),
    ("testimages/good/bmp/libjpeg-turbo/vgl_6434_0018a.bmp", "BSD-3-clause"),
    ("testimages/questionable/jpeg/libjpeg-turbo/monkey12.jpg", "BSD-3-clause"),
    ("testimages/good/png/pngsuite/basn0g01.png", "PngSuite"),
    ("testimages/bad/png/pngsuite/xc1n0g08.png", "PngSuite"),
    ("testimages/good/gif/pygif/four-colors.gif", "CC-BY-SA-4.0"),
    ("testimages/reference/pygif/README.md", "CC-BY-SA-4.0"),
    ("golden/hopper_jpeg_over_the_edge/expected.Sprite", "MIT-CMU"),
    ("fixtures/animated-disposals.gif", "Expat"),
]


def check_copyright(root, source):
    """/usr/share/doc/tavimo/copyright is debian/copyright, in Debian's machine-readable form:
    LICENSE's terms for every file of Tavimo's own, and each test picture's collection's
    licence for it, every licence with its text."""
    installed = os.path.join(root, "usr/share/doc/tavimo/copyright")
    wanted = os.path.join(source, "debian/copyright")
    with open(installed, "rb") as f, open(wanted, "rb") as g:
        check(f.read() == g.read(), "the package's copyright is not debian/copyright")
    header, *paragraphs = read_dep5(wanted)
    check(header.get("Format") == [DEP5_FORMAT], f"copyright's Format is {header.get('Format')}")
    check(header.get("Upstream-Name") == ["Tavimo"], "copyright names no Upstream-Name Tavimo")
    files = [p for p in paragraphs if "Files" in p]
    licences = {p["License"][0]: p["License"][1:] for p in paragraphs if "Files" not in p}
    check(files and files[0].get("Files") == ["*"],
          f"copyright's first Files paragraph is for {files[0].get('Files') if files else None}")
    check(files[0].get("Copyright") == ["2026 the Tavimo developers"],
          f"copyright's Copyright is {files[0].get('Copyright')}")
    license_field = files[0].get("License", [""])
    check(license_field[0] == "Expat", f"copyright's License is '{license_field[0]}', not Expat")
    with open(os.path.join(source, "LICENSE"), encoding="utf-8") as f:
        licence = f.read()
    check("Copyright (c) 2026 the Tavimo developers" in licence and licence.startswith("MIT"),
          "LICENSE is not the MIT licence of the Tavimo developers")
    terms = licence[licence.index("Permission is hereby granted"):].rstrip("\n").split("\n")
    check(license_field[1:] == terms, "copyright's licence text is not LICENSE's")

    # Every file of the sources against the patterns, the last match counting, as the format
    # has it; a pattern that matches nothing is a mistake.
    tree = []
    for folder, folders, names in os.walk(source):
        relative = os.path.relpath(folder, source)
        if relative == ".":
            # Build folders, the repository and what a package build leaves.
            folders[:] = [f for f in folders if not f.startswith((".", "build", "obj-"))]
        tree += [os.path.normpath(os.path.join(relative, n)) for n in names]
    governed = {}
    for paragraph in files:
        check(paragraph.get("Copyright", [""])[0] and paragraph.get("License", [""])[0],
              f"copyright: {paragraph['Files']} lacks Copyright or License")
        name, *text = paragraph["License"]
        check(text or licences.get(name), f"copyright: the licence {name} has no text")
        for pattern in " ".join(paragraph["Files"]).split():
            matched = [f for f in tree if fnmatch.fnmatchcase(f, pattern)]
            check(matched, f"copyright: {pattern} matches no file")
            for path in matched:
                governed[path] = name
    data = os.path.relpath(os.path.join(source, "tests/data"), source)
    for picture, name in PICTURE_LICENCES:
        path = os.path.join(data, picture)
        check(governed.get(path) == name,
              f"copyright gives {path} the licence {governed.get(path)}, not {name}")
    pictures = os.path.join(data, "testimages")
    own = sorted(f for f in tree if f.startswith(pictures + os.sep) and governed[f] == "Expat"
                 and not f.endswith("SOURCES.md"))
    check(not own, f"copyright gives test pictures Tavimo's own licence: {own[:5]}")


def check_debian_source(source, upstream, env):
    """debian/changelog's newest entry packages this version: a new version in CMakeLists.txt
    and CHANGELOG.md needs its Debian entry too."""
    packaged = run(["dpkg-parsechangelog", "-l", os.path.join(source, "debian/changelog"),
                    "-S", "Version"], env=env).stdout.strip()
    check(re.fullmatch(rf"{re.escape(upstream)}-\d+", packaged) is not None,
          f"debian/changelog packages {packaged}, not {upstream}")


def check_debian_changelog(root, version, env):
    """A package built from debian/ carries debian/changelog, whose newest entry is its
    version."""
    path = os.path.join(root, "usr/share/doc/tavimo/changelog.Debian.gz")
    check_gzip(path)
    with gzip.open(path, "rt", encoding="utf-8") as f:
        text = f.read()
    parsed = run(["dpkg-parsechangelog", "-l-", "-S", "Version"], env=env, input=text)
    check(parsed.stdout.strip() == version,
          f"changelog.Debian.gz is of {parsed.stdout.strip()}, not {version}")


def check_hardening(root, wanted_fortified):
    """Both programs as dpkg-buildflags' hardening makes them: fortified libc calls, stack
    protector, relocations read-only after start and bound at once, position independent;
    the fortified calls only where `wanted_fortified` (an optimised build)."""
    for program in ["tavimo", "tavimo-sprite"]:
        path = os.path.join(root, "usr/bin", program)
        headers = run(["readelf", "--wide", "--program-headers", path]).stdout
        dynamic = run(["readelf", "--wide", "--dynamic", path]).stdout
        symbols = run(["readelf", "--wide", "--dyn-syms", path]).stdout
        imported = set(re.findall(r" UND ([A-Za-z_]\w*)", symbols))
        check(re.search(r"^\s*GNU_RELRO\s", headers, re.M) is not None,
              f"{program} has no read-only relocations (relro)")
        check(re.search(r"\(FLAGS\)\s.*\bBIND_NOW\b", dynamic) is not None or
              re.search(r"\(FLAGS_1\)\s.*\bNOW\b", dynamic) is not None,
              f"{program} binds its symbols lazily (no bindnow)")
        check(re.search(r"\(FLAGS_1\)\s.*\bPIE\b", dynamic) is not None,
              f"{program} is not position independent")
        check("__stack_chk_fail" in imported, f"{program} has no stack protector")
        fortified = sorted(s for s in imported if re.fullmatch(r"__\w+_chk", s) and
                           s != "__stack_chk_fail")
        check(fortified or not wanted_fortified, f"{program} calls no fortified libc function")


def check_lintian(deb, env, hardened, fortified):
    """Debian's own package check at its most demanding: not a tag, of any level."""
    done = subprocess.run(["lintian", "--pedantic", "--display-info", "--display-experimental",
                           "--tag-display-limit", "0", deb],
                          capture_output=True, text=True, env=env)
    tags = [line for line in done.stdout.splitlines() if re.match(r"[EWIPXO]: ", line) and
            (hardened or not re.match(r"[EWIPXO]: tavimo: hardening-", line)) and
            (fortified or not re.match(r"[EWIPXO]: tavimo: hardening-no-fortify-functions ",
                                       line))]
    check(done.returncode == 0 and not tags,
          f"lintian finds (exit {done.returncode}):\n{done.stdout}{done.stderr}")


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
    golden = os.path.join(test_data, "golden", "hopper_jpeg_over_the_edge", "expected.Sprite")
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
    installed = sys.argv[1:2] == ["--installed"]
    if installed and len(sys.argv) == 3:
        source = sys.argv[2]
        test_data = os.path.join(source, "tests/data")
        version = run(["dpkg-parsechangelog", "-l", os.path.join(source, "debian/changelog"),
                       "-S", "Version"]).stdout.strip()
        kind = "plain"
    elif len(sys.argv) == 7 and sys.argv[6] in ("plain", "unoptimised", "sanitized"):
        build, version, cpack, test_data, source, kind = sys.argv[1:]
    else:
        print(__doc__, file=sys.stderr)
        return 2
    upstream = version.split("-")[0]
    hardened = kind != "sanitized"
    fortified = kind == "plain"
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    tools = ["dpkg-deb", "dpkg-parsechangelog", "file", "groff", "man", "readelf",
             "desktop-file-validate", "appstreamcli", "update-mime-database"]
    if not installed:
        tools += ["dpkg-shlibdeps", "lintian"]
    for tool in tools:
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

        root = os.path.join(tmp, "root")
        if installed:
            name = "tavimo"
            run(["dpkg", "--verify", "tavimo"])
            check_control(lambda field: run(["dpkg-query", "--show", "--showformat",
                                             f"${{{field}}}", "tavimo"]).stdout.strip(),
                          version, arch)
            listing = installed_listing()
            check_file_list(listing, version)
            for mode, _, path in listing:
                if not mode.startswith("d"):
                    copy = os.path.join(root, path[2:])
                    os.makedirs(os.path.dirname(copy), exist_ok=True)
                    shutil.copy2(path[1:], copy, follow_symlinks=False)
        else:
            out = os.path.join(tmp, "out")
            run([cpack, "--config", os.path.join(build, "CPackConfig.cmake"), "-G", "DEB",
                 "-B", out], env=env)
            debs = sorted(f for f in os.listdir(out) if f.endswith(".deb"))
            check(debs == [f"tavimo_{version}_{arch}.deb"], f"cpack wrote {debs}")
            name = debs[0]
            deb = os.path.join(out, name)
            check_control(lambda field: run(["dpkg-deb", "--field", deb, field]).stdout.strip(),
                          version, arch)
            check_file_list(deb_listing(deb), version)
            check_lintian(deb, env, hardened, fortified)
            run(["dpkg", "-x", deb, root])

        sprite = os.path.join(root, "usr/bin/tavimo-sprite")
        said = run([sprite, "--version"], env=env).stdout
        check(said.startswith(f"tavimo-sprite {upstream}\nCopyright (c) "),
              f"--version says {said!r}")
        check_no_search_path(root)
        check_converter_without_qt(root)
        work = os.path.join(tmp, "work")
        os.mkdir(work)
        check_conversion(root, test_data, work, env)

        if hardened:
            check_hardening(root, fortified)

        options = help_options(sprite, env, {"--width", "--output"})
        check_man_page(root, "tavimo-sprite", options, env)
        window_options = help_options(os.path.join(root, "usr/bin/tavimo"), env, {"--version"})
        check_window_page(check_man_page(root, "tavimo", window_options, env))
        offered = completion_words(root, ["tavimo-sprite", "--"], 1, env)
        check(options <= offered,
              f"the completion does not offer {sorted(options - offered)}")
        check_desktop_entry(root, env)
        check_sprite_type(root, work, env)
        check_metainfo(root, source, upstream, env)
        check_changelog(root, source, upstream, env)
        if "-" in version:
            check_debian_changelog(root, version, env)
        check_copyright(root, source)
        check_debian_source(source, upstream, env)
    print(f"{name} {version}: files, dependencies, pages, completion, metadata, changelog, "
          f"copyright, {'hardening ' if hardened else ''}"
          f"{'as installed (lintian: scripts/debian.sh)' if installed else 'and lintian'} "
          "as expected")
    if not hardened:
        print("(a sanitized build: Debian's hardening is not looked for)")
    elif not fortified:
        print("(an unoptimised build: no fortified functions are looked for)")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
