#!/usr/bin/env bash
# Installs what is missing, builds, and starts quillmont16.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target quillmont16
exec build/app/quillmont16
