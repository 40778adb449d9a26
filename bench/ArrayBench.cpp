// Appending 1,000,000 ints to an Array against std::vector.
#include <benchmark/benchmark.h>

#include <vector>

#include "RatioTimer.h"
#include "engine/common/Array.h"

namespace {

constexpr int kCount = 1000000;

void BM_ArrayAppend1M(benchmark::State& state) {
  RunAgainstReference(
      state,
      [] {
        // Constructed inside the lambda with no capacity requested, so each run pays for growth
        // from an empty array, as the vector run does.
        Orvex::Array<int> ours;
        for (int i = 0; i < kCount; ++i) {
          ours.Add(i);
        }
        // Letting the pointer escape and then clobbering memory keeps the compiler from discarding
        // the stored ints as unused.
        benchmark::DoNotOptimize(ours.begin());
        benchmark::ClobberMemory();
      },
      [] {
        std::vector<int> reference;
        for (int i = 0; i < kCount; ++i) {
          reference.push_back(i);
        }
        benchmark::DoNotOptimize(reference.data());
        benchmark::ClobberMemory();
      });
}

}  // namespace

BENCHMARK(BM_ArrayAppend1M)->Unit(benchmark::kMillisecond);
