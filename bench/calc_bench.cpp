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
// Further bases that stop early: at one, at a zero, or by alternating.
BENCHMARK_CAPTURE(PowerOfLargestExponent, minus_half, "-0.5")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PowerOfLargestExponent, one, "1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PowerOfLargestExponent, zero, "0.0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PowerOfLargestExponent, minus_zero, "-0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PowerOfLargestExponent, nine_tenths, "0.9")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PowerOfLargestExponent, minus_nine_tenths, "-0.9")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PowerOfLargestExponent, one_tenth, "0.1")->Unit(benchmark::kMillisecond);

}  // namespace
