#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal
# build, once under ASan+UBSan, and the serial component under TSan.
# With CI=true warnings are errors, and the fuzzers, the programs' flood soak
# and the package check run as well.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
# The real-driver suite's QEMU, kernel and busybox, before any test's clock runs.
python3 tests/realdrv/run_realdrv.py --deps-only
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
jobs=$(nproc)

run_suite() {  # build-dir, extra cmake args... ($CTEST_EXCLUDE: tests to leave out)
    local dir=$1; shift
    echo "=== $dir"
    cmake -S . -B "$dir" -G Ninja -DQUILL_WERROR="$werror" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 \
        ${CTEST_EXCLUDE:+-E "$CTEST_EXCLUDE"}
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=address -DQUILL_BUILD_BENCH=OFF
# The serial component and the window's serial tests under TSan; the whole
# programs are exercised by the other two builds.
TSAN_OPTIONS="halt_on_error=1:suppressions=$PWD/tests/tsan.supp" \
CTEST_EXCLUDE='^(programs_smoke|e2e_programs|e2e_wayland|e2e_themes)$' \
    run_suite build-tsan -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=thread -DQUILL_BUILD_BENCH=OFF

# CI also checks the C++ format, runs the unit tests once more beside a CPU
# hog, fuzzes each target for a bounded time, floods each program for a
# minute, and lints and test-installs the .deb.
if [ "${CI:-}" = "true" ]; then
    echo "=== format"
    scripts/check-format.sh
    # A test that needs an idle machine shows here first.
    echo "=== loaded"
    scripts/loaded-tests.sh build 1
    scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
    echo "=== flood soak"
    tests/e2e/run_e2e.sh --flood-soak --seconds "${SOAK_SECONDS:-60}" \
        build/app/quillmont16 build/app/quillmont8 build/app/quillmontlite \
        build/tools/quillmont-vport
    echo "=== package"
    scripts/check-deb.sh build
fi
