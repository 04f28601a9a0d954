#!/usr/bin/env bash
# Builds a Release tree, runs every benchmark and writes BENCHMARKS.md at the
# repository root. The peers (tio, picocom, shown in xterm; CuteCom and
# GTKTerm) come from Debian and are only ever pointed at local pseudo-terminals.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh tio picocom xterm python3-xlib cutecom gtkterm

build=${BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${BENCH_JOBS:-2}" --target calc_bench comm_bench send_bench raw_reader \
    window_bench record_bench quillmont16 quillmont8 quillmontlite quillmont-vport realdrv_tests realdrv_bench peer_preload
PYTHONPATH=tests/pylib /usr/bin/python3 bench/whole/report.py "$build" BENCHMARKS.md
