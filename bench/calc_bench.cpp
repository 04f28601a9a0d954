// X ^ Y: the largest exponent with bases that can and cannot finish early.
#include <benchmark/benchmark.h>

#include "calc/operations.h"

namespace {

void PowerOfLargestExponent(benchmark::State& state, const char* base) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(quill::calc::CalculatePower(base, "2147483647"));
    }
}

// Reaches a fixed point (zero) and stops early.
BENCHMARK_CAPTURE(PowerOfLargestExponent, half, "0.5")->Unit(benchmark::kMillisecond);
// Exactly one: finishes at once.
BENCHMARK_CAPTURE(PowerOfLargestExponent, minus_one, "-1")->Unit(benchmark::kMillisecond);
// Just below one: the worst case, every multiplication is needed until it
// underflows to zero.
BENCHMARK_CAPTURE(PowerOfLargestExponent, just_below_one, "0.9999999999999999")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
