#!/usr/bin/env bash
# Builds the Debian source and binary packages from debian/ and checks them with lintian.
# Usage: scripts/debian.sh [--test]
# The files git knows of (the working tree's own content) are copied into build-debian/,
# where the upstream tarball tavimo_VERSION.orig.tar.xz is packed from them without debian/;
# dpkg-buildpackage then writes the .dsc, the .deb and the .changes there, and lintian
# --pedantic must find no tag in any of them. With --test, autopkgtest then installs the
# package on this system and runs its test (debian/tests/control) against it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$root/build-debian
jobs=$(nproc 2>/dev/null || echo 2)
if (( jobs > 4 )); then jobs=4; fi

cd "$root"
dpkg-checkbuilddeps
upstream=$(dpkg-parsechangelog -S Version)
upstream=${upstream%-*}
tree=$out/tavimo-$upstream
rm -rf "$out"
mkdir -p "$tree"
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
        # A file deleted in the working tree but not yet in the index is gone.
        if [[ -e "$file" || -L "$file" ]]; then printf '%s\0' "$file"; fi
    done |
    tar --create --null --files-from=- | tar --extract --directory "$tree"

# One upstream tarball for every run: files in name order, owned by root, dated by the
# release, so the .dsc's checksums say whether the sources changed.
release=$(dpkg-parsechangelog -S Timestamp)
tar --create --directory "$out" --exclude="tavimo-$upstream/debian" --sort=name \
    --owner=0 --group=0 --numeric-owner --mtime="@$release" "tavimo-$upstream" |
    xz -9 > "$out/tavimo_$upstream.orig.tar.xz"

cd "$tree"
DEB_BUILD_OPTIONS="parallel=$jobs" nice dpkg-buildpackage -us -uc
cd "$out"
changes=$(ls ./*.changes)
# Every tag shown, of every level, experimental ones too; the .changes names the source
# package, the binary packages and the build information.
# Its status is 1 for tags, which are looked for below, and above 1 when it could not check.
status=0
lintian --pedantic --display-info --display-experimental --tag-display-limit 0 "$changes" \
    > lintian.txt || status=$?
cat lintian.txt
if (( status > 1 )); then
    echo "debian: lintian could not check the packages (status $status)" >&2
    exit 1
fi
if grep -qE '^[EWIPXO]: ' lintian.txt; then
    echo "debian: lintian finds the tags above" >&2
    exit 1
fi
echo "debian: $(ls ./*.deb | tr '\n' ' ')and the source package, with no lintian tag"

if [[ "${1:-}" == "--test" ]]; then
    # autopkgtest's null runner tests on this very system: it installs the package and the
    # test's dependencies here (as root), then runs debian/tests/control's command in a copy
    # of the sources.
    as_root=()
    if [[ $(id -u) -ne 0 ]]; then as_root=(sudo); fi
    "${as_root[@]}" autopkgtest "$out/tavimo_${upstream}-"*"_$(dpkg --print-architecture).deb" \
        "$tree/" -- null
fi
