#!/usr/bin/env bash
# Installs what is missing, builds, and takes screenshots of the three
# programs under Xvfb: at start, and with the port open on the virtual port.
# usage: scripts/screenshots.sh [OUTDIR]   (default docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
mkdir -p "$out"
out=$(readlink -f "$out")

scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target quillmont16 quillmont8 quillmontlite quillmont-vport
export PYTHONDONTWRITEBYTECODE=1
PYTHONPATH=tests/pylib dbus-run-session -- /usr/bin/python3 tests/e2e/screenshots.py "$out" \
    build/app/quillmont16 build/app/quillmont8 build/app/quillmontlite build/tools/quillmont-vport \
    2> >(grep -v -e '^dbus-daemon' -e 'SpiRegistry' -e 'activat' >&2)
