#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan+UBSan) and runs each for a
# bounded time on a copy of its seed corpus, so the repository is not touched.
#   scripts/fuzz.sh [seconds-per-target]     (default $FUZZ_SECONDS, else 60)
# Prints the executions per target; exits non-zero when any target fails, with
# the failing input shown in hex and kept under <build>/fuzz-failures/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

seconds=${1:-${FUZZ_SECONDS:-60}}
build=${FUZZ_BUILD_DIR:-build-fuzz}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

echo "=== $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILL_FUZZ=ON -DQUILL_WERROR="$werror" >/dev/null
cmake --build "$build" -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=()
passed=0
for source in tests/fuzz/*_fuzz.cpp; do
    target=$(basename "$source" .cpp)
    name=${target%_fuzz}
    mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
    cp tests/fuzz/corpus/"$name"/* "$work/$name/corpus/"
    log="$work/$name/log"
    status=0
    "$build/tests/fuzz/$target" "$work/$name/corpus" -max_total_time="$seconds" -timeout=30 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/$name/artifacts/" \
        >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    echo "fuzz $name: ${runs:-?} executions in ${seconds} s, exit $status"
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
    else
        failed+=("$name")
        tail -n 40 "$log"
        for artifact in "$work/$name/artifacts"/*; do
            [ -e "$artifact" ] || continue
            mkdir -p "$build/fuzz-failures/$name"
            cp "$artifact" "$build/fuzz-failures/$name/"
            echo "--- $build/fuzz-failures/$name/$(basename "$artifact")"
            od -An -tx1 -v "$artifact" | head -n 20
        done
    fi
done

echo "fuzz: $passed passed, ${#failed[@]} failed"
if [ "${#failed[@]}" -ne 0 ]; then
    echo "failing targets: ${failed[*]}"
    exit 1
fi
