#!/usr/bin/env bash
# Installs what is missing, builds, and starts quillmont16 on a virtual demo
# port: a pseudo-terminal registered as COM1 in a private port directory,
# sending a sine wave. Press Open COM and watch the chart. Closing the window
# stops the virtual port.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target quillmont16 quillmont-vport

ports=$(mktemp -d "${TMPDIR:-/tmp}/quillmont-demo.XXXXXX")
coproc VPORT { exec build/tools/quillmont-vport --mode wave16 --name COM1 --dir "$ports" --quiet; }
vport_pid=$VPORT_PID
cleanup() {
    kill "$vport_pid" 2>/dev/null || true
    wait "$vport_pid" 2>/dev/null || true
    rmdir "$ports" 2>/dev/null || true
}
trap cleanup EXIT
read -r registered <&"${VPORT[0]}"
echo "$registered"
QUILLMONT_PORTS="$ports" build/app/quillmont16
