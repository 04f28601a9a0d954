#!/usr/bin/env bash
# Runs the serial component's, the window's and the virtual port's tests of
# one build beside a CPU hog on every core, so that a test leaning on an
# idle machine fails here rather than on a busy one.
#   scripts/loaded-tests.sh BUILD_DIR [REPEATS]   (each test until it fails, at most REPEATS times)
# The whole programs' smoke test is left out: it is a test of the programs,
# not of a unit, and the other passes run it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/loaded-tests.sh BUILD_DIR [REPEATS]}
repeats=${2:-1}
cores=$(nproc)

stress-ng --cpu "$cores" --timeout 3h >/dev/null 2>&1 &
hog=$!
trap 'kill "$hog" 2>/dev/null; wait "$hog" 2>/dev/null || true' EXIT

for suite in comm app tools; do
    echo "=== $build/tests/$suite beside stress-ng --cpu $cores, until a failure or $repeats times"
    ctest --test-dir "$build/tests/$suite" --output-on-failure -j "$cores" --timeout 600 \
        --repeat "until-fail:$repeats" -E '^(programs_smoke|e2e_programs)$'
done
