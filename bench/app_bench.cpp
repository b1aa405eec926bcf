// Costs the app adds to a frame: the settings store's end of frame (a snapshot
// handed to the writer thread, or nothing when the frame changed nothing) and
// the reachability answer the game asks for every frame.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/services/settings_store.h"
#include "platform/network.h"

namespace {

// The game's stored keys, with values of their kinds.
void fill(engine::SettingsStore& s) {
  for (const char* k : {"CurrentLevel", "CurrentLevelEasy", "HighScore", "HighGoldScore", "Grumlet Fiery",
                        "Grumlet Cono", "Rate", "currentlevel"})
    s.set_int(k, 1);
  s.set_string("characterName", "Grumlet Cyclopes");
}

std::string bench_folder() {
  return (std::filesystem::temp_directory_path() / ("grumlet-bench-" + std::to_string(::getpid()))).string();
}

void BM_SettingsFrameThatChangedAValue(benchmark::State& state) {
  const std::string folder = bench_folder();
  {
    engine::SettingsStore s;
    s.open(folder);
    fill(s);
    int n = 0;
    for (auto _ : state) {
      s.set_int("HighScore", ++n);
      s.end_frame();  // the frame's share: a snapshot for the writer, no disk
    }
    state.counters["files_written"] = s.files_written();
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SettingsFrameThatChangedAValue);

void BM_SettingsFrameThatChangedNothing(benchmark::State& state) {
  engine::SettingsStore s;
  fill(s);
  for (auto _ : state) {
    s.set_int("Rate", 1);  // the same value: no write
    s.end_frame();
  }
}
BENCHMARK(BM_SettingsFrameThatChangedNothing);

void BM_ReachabilityQuery(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(internet_reachability());
}
BENCHMARK(BM_ReachabilityQuery);

}  // namespace

BENCHMARK_MAIN();
