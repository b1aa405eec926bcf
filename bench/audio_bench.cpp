// Audio costs: synthesising the game's clips at start-up, and mixing a device
// buffer with many voices playing (the audio thread's work).

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/assets/assets_dir.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth.h"

namespace {

void BM_SynthesiseRecipe(benchmark::State& state, const char* path) {
  auto recipe = engine::read_sound_recipe(engine::asset_file(path));
  if (!recipe) {
    state.SkipWithError(recipe.error().text().c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(engine::synthesize(recipe.value(), 48000));
}
BENCHMARK_CAPTURE(BM_SynthesiseRecipe, theme, "sounds/theme.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseRecipe, jump, "sounds/jump.json")->Unit(benchmark::kMicrosecond);

void BM_SynthesiseAllSounds(benchmark::State& state) {
  std::vector<engine::SoundRecipe> recipes;
  for (const std::string& p : engine::sound_recipe_paths()) {
    auto r = engine::read_sound_recipe(engine::asset_file(p));
    if (r) recipes.push_back(r.value());
  }
  for (auto _ : state)
    for (const auto& r : recipes) benchmark::DoNotOptimize(engine::synthesize(r, 48000));
}
BENCHMARK(BM_SynthesiseAllSounds)->Unit(benchmark::kMillisecond);

// One 512-frame stereo device buffer with N voices playing at odd pitches, with
// the master stage as the game has it (gain and limiter), and with the limiter
// left out (its cost is the difference). The theme at half volume is already
// over the limiter's knee, so at every count the limiter is working.
void BM_MixBuffer(benchmark::State& state, bool limit) {
  auto clip = engine::clip_for("sounds/theme.json", 48000);
  engine::Mixer mixer(48000, 2, engine::Mixer::kMasterGain, limit);
  for (int i = 0; i < state.range(0); ++i)
    mixer.play(mixer.claim_voice(), clip.get(), 0.5f, 1.0f + 0.01f * i, true, false);
  std::vector<float> out(512 * 2);
  for (auto _ : state) {
    mixer.mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK_CAPTURE(BM_MixBuffer, limiter, true)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MixBuffer, no_limiter, false)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
