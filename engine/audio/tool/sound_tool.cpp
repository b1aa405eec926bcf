// grumlet-sound: renders sound recipes to WAV files for listening and measuring.
//
//   grumlet-sound RECIPE.json OUT.wav [--rate HZ]
//   grumlet-sound --all OUT_DIR [--rate HZ]    every recipe under assets/sounds/
//   grumlet-sound --loudness MIX.raw [--rate HZ]
//       the loudness of a recorded mix: 32-bit float stereo, as SDL's disk audio
//       driver writes the game's output (SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=MIX.raw)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/assets_dir.h"
#include "engine/assets/number_text.h"
#include "engine/audio/loudness.h"
#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav_file.h"

namespace {

// Each run does one job and returns its exit status: 0 when it worked, 1 when render() or
// loudness() failed, 2 for a bad command line. main takes --rate out of the arguments first, so
// that exactly two are left, and the first of these picks the job. With --all, render() runs once
// per recipe and its results are added up, so a recipe that fails to load does not stop the
// others.
int render(const std::string& recipe_file, const std::string& wav, int rate) {
  auto recipe = engine::read_sound_recipe(recipe_file);
  if (!recipe) {
    std::fprintf(stderr, "%s\n", recipe.error().text().c_str());
    return 1;
  }
  engine::AudioClip clip = engine::synthesize(recipe.value(), rate);
  std::string error;
  if (!engine::write_wav(clip, wav, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Measured on the clip's quantised samples, which the WAV holds, not on the synthesizer's
  // floats.
  float peak = 0;
  double energy = 0;
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    const float s = clip.sample(i);
    peak = std::max(peak, std::fabs(s));
    energy += static_cast<double>(s) * s;
  }
  double rms = clip.samples.empty() ? 0 : std::sqrt(energy / static_cast<double>(clip.samples.size()));
  std::printf("%s: %.3f s, peak %.3f, rms %.3f -> %s\n", recipe_file.c_str(), clip.length_seconds(), peak,
              rms, wav.c_str());
  return 0;
}

int loudness(const std::string& raw, int rate) {
  std::FILE* f = std::fopen(raw.c_str(), "rb");
  if (!f) {
    std::fprintf(stderr, "%s: cannot open\n", raw.c_str());
    return 1;
  }
  std::vector<float> samples;
  float block[4096];
  // fread counts whole floats, so a short last block adds just the n it read.
  for (std::size_t n; (n = std::fread(block, sizeof(float), 4096, f)) > 0;)
    samples.insert(samples.end(), block, block + n);
  std::fclose(f);
  // Two interleaved floats make one frame: 96000 floats at 48000 Hz are 48000 frames, or 1.0 s.
  const engine::Loudness l = engine::measure_loudness(samples.data(), samples.size() / 2, 2, rate);
  std::printf("%s: %.1f s, integrated %.1f LUFS, true peak %.1f dBTP\n", raw.c_str(),
              double(samples.size() / 2) / rate, l.integrated_lufs, l.true_peak_dbtp);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int rate = 44100;
  // Stops one short of the end because a value must follow: a trailing --rate stays in args and
  // counts as an argument.
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--rate") {
      // No value becomes 0, which the range check below turns into the usage message.
      rate = static_cast<int>(engine::parse_integer(args[i + 1], 8000, 192000).value_or(0));
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      break;
    }
  if (args.size() != 2 || rate < 8000 || rate > 192000) {
    std::fprintf(stderr,
                 "usage: grumlet-sound RECIPE.json OUT.wav [--rate HZ]\n"
                 "       grumlet-sound --all OUT_DIR [--rate HZ]\n"
                 "       grumlet-sound --loudness MIX.raw [--rate HZ]\n");
    return 2;
  }
  if (args[0] == "--loudness") return loudness(args[1], rate);
  if (args[0] != "--all") return render(args[0], args[1], rate);
  namespace fs = std::filesystem;
  int failures = 0;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(engine::assets_dir()) / "sounds"))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified; sorting keeps the report's order the same between runs.
  std::sort(files.begin(), files.end());
  fs::create_directories(args[1]);
  for (const auto& f : files)
    failures += render(f.string(), (fs::path(args[1]) / f.stem()).string() + ".wav", rate);
  // Not the count itself: POSIX keeps 8 bits of an exit status, so 256 failures would read as
  // success.
  return failures ? 1 : 0;
}
