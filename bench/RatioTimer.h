#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

// Times our code and a reference alternately within one benchmark run and
// reports both times per iteration and ratio = reference time / our time
// (above 1: ours is faster).
template <typename Ours, typename Reference>
void RunAgainstReference(benchmark::State& state, Ours ours, Reference reference) {
  using Clock = std::chrono::steady_clock;
  double oursSeconds = 0;
  double referenceSeconds = 0;
  bool referenceFirst = false;
  auto timed = [](auto& run) {
    const Clock::time_point start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  for (auto _ : state) {
    if (referenceFirst) {
      referenceSeconds += timed(reference);
      oursSeconds += timed(ours);
    } else {
      oursSeconds += timed(ours);
      referenceSeconds += timed(reference);
    }
    referenceFirst = !referenceFirst;
  }
  const double iterations = double(state.iterations());
  state.counters["ours_ms"] = oursSeconds * 1e3 / iterations;
  state.counters["reference_ms"] = referenceSeconds * 1e3 / iterations;
  state.counters["ratio"] = oursSeconds > 0 ? referenceSeconds / oursSeconds : 0;
}
