#!/usr/bin/env bash
# Builds the .deb, installs it, starts an installed program in Xvfb, and
# removes the package again. Changes the system: CI runs it, not the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/quillmont_*.deb | head -n1)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "./$deb" >/dev/null
trap 'DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq quillmont >/dev/null' EXIT

for f in /usr/bin/quillmont16 /usr/bin/quillmont8 /usr/bin/quillmontlite \
         /usr/share/applications/quillmont16.desktop /usr/share/icons/hicolor/scalable/apps/quillmont.svg; do
    [ -e "$f" ] || { echo "missing after install: $f"; exit 1; }
done
tests/app/smoke.sh /usr/bin/quillmont16
echo "package check passed"
