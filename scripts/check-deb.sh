#!/usr/bin/env bash
# Builds the .deb and lints it, installs it, checks the installed desktop
# entries, AppStream data, man pages and programs, starts an installed program
# in Xvfb, and removes the package again. Changes the system: CI runs it, not
# the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/quillmont_*.deb | head -n1)

# A Wayland session gets a native window where Qt's plugin is installed, and
# the bell its sound where libcanberra's pulse driver is.
recommends=$(dpkg-deb -f "$deb" Recommends)
for p in qt6-wayland libcanberra-pulse; do
    [[ ", $recommends, " == *", $p, "* ]] || { echo "$p is not recommended: $recommends"; exit 1; }
done

echo "=== lintian $deb"
# Any error or warning fails; what remains (informational tags) is shown.
lintian --fail-on error,warning --display-level ">=info" "$deb" 2>&1 |
    { grep -v '^running with root privileges' || true; }

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "./$deb" >/dev/null
trap 'DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq quillmont >/dev/null' EXIT

for f in /usr/bin/quillmont16 /usr/bin/quillmont8 /usr/bin/quillmontlite /usr/bin/quillmont-vport \
         /usr/share/applications/quillmont16.desktop /usr/share/icons/hicolor/scalable/apps/quillmont.svg; do
    [ -e "$f" ] || { echo "missing after install: $f"; exit 1; }
done

echo "=== desktop entries and AppStream data"
desktop-file-validate /usr/share/applications/quillmont16.desktop \
    /usr/share/applications/quillmont8.desktop /usr/share/applications/quillmontlite.desktop
metainfo=(/usr/share/metainfo/*.quillmont*.metainfo.xml)
[ "${#metainfo[@]}" -eq 3 ] || { echo "expected 3 metainfo files: ${metainfo[*]}"; exit 1; }
# No network here: the screenshots' addresses are checked for form only.
appstreamcli validate --no-net "${metainfo[@]}"

echo "=== man pages and --version"
for page in quillmont16 quillmont8 quillmontlite quillmont-vport; do
    man "$page" 2>/dev/null | grep -q "^NAME" || { echo "no man page for $page"; exit 1; }
done
version=$(sed -n 's/^project(Quillmont VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for program in quillmont16 quillmont8 quillmontlite quillmont-vport; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version)
    [ "$out" = "$program $version" ] || { echo "$program --version said: $out"; exit 1; }
done

tests/app/program/smoke.sh /usr/bin/quillmont16
echo "package check passed"
