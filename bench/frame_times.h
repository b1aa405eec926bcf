#pragma once
// Frame times of the engine and of its bare-library counterpart, taken in the
// same loop: the engine's median frame, both means and their ratio as counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

// GR_BENCH_ITERATIONS=N runs a frame benchmark once, for exactly N iterations:
// instruction counts (valgrind --tool=callgrind) compare only runs of one length.
inline void iterations_from_env(benchmark::internal::Benchmark* b) {
  if (const char* n = std::getenv("GR_BENCH_ITERATIONS")) b->Iterations(std::max(1LL, std::atoll(n)));
}

class FrameTimes {
 public:
  using Duration = std::chrono::steady_clock::duration;

  FrameTimes() { engine_.reserve(1 << 16); }

  void add(Duration engine, Duration bare) {
    engine_.push_back(std::chrono::duration<double, std::micro>(engine).count());
    bare_sum_ += std::chrono::duration<double, std::micro>(bare).count();
  }

  // median_us: the engine's median frame; engine_us and bare_us: the means;
  // ratio: engine_us over bare_us.
  void report(benchmark::State& state) {
    if (engine_.empty()) return;
    double sum = 0;
    for (double t : engine_) sum += t;
    const double n = double(engine_.size());
    std::nth_element(engine_.begin(), engine_.begin() + ptrdiff_t(engine_.size() / 2), engine_.end());
    state.counters["median_us"] = engine_[engine_.size() / 2];
    state.counters["engine_us"] = sum / n;
    state.counters["bare_us"] = bare_sum_ / n;
    state.counters["ratio"] = bare_sum_ > 0 ? sum / bare_sum_ : 0;
  }

 private:
  std::vector<double> engine_;
  double bare_sum_ = 0;
};
