// grumlet-sound: renders sound recipes to WAV files for listening and measuring.
//
//   grumlet-sound RECIPE.json OUT.wav [--rate HZ]
//   grumlet-sound --all OUT_DIR [--rate HZ]    every recipe under assets/sounds/

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/assets_dir.h"
#include "engine/assets/number_text.h"
#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav_file.h"

namespace {

// Returns 0 or 1 so that main can add the results up as a failure count. The reason for a failure
// goes to stderr, and the summary line is printed only once the WAV is written.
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
  // The squares are summed in double, because a float total would start to lose small squares in a
  // long clip.
  float peak = 0;
  double energy = 0;
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    const float s = clip.sample(i);
    peak = std::max(peak, std::fabs(s));
    energy += static_cast<double>(s) * s;
  }
  // An empty clip would divide zero by zero. Samples of 0.5 and -0.5 give energy 0.5, mean 0.25
  // and rms 0.5.
  double rms = clip.samples.empty() ? 0 : std::sqrt(energy / static_cast<double>(clip.samples.size()));
  std::printf("%s: %.3f s, peak %.3f, rms %.3f -> %s\n", recipe_file.c_str(), clip.length_seconds(), peak,
              rms, wav.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int rate = 44100;
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--rate") {
      // A failed parse becomes 0, which the range test after the loop turns into the usage text.
      rate = static_cast<int>(engine::parse_integer(args[i + 1], 8000, 192000).value_or(0));
      // Removing the option and its value leaves just the positional arguments, wherever the
      // option stood. The loop must then stop, since the later indices have moved.
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      break;
    }
  if (args.size() != 2 || rate < 8000 || rate > 192000) {
    std::fprintf(stderr,
                 "usage: grumlet-sound RECIPE.json OUT.wav [--rate HZ]\n"
                 "       grumlet-sound --all OUT_DIR [--rate HZ]\n");
    return 2;
  }
  if (args[0] != "--all") return render(args[0], args[1], rate);
  namespace fs = std::filesystem;
  int failures = 0;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(engine::assets_dir()) / "sounds"))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory iteration has no specified order; sorting makes each run report in the same one.
  std::sort(files.begin(), files.end());
  fs::create_directories(args[1]);
  // One bad recipe does not stop the rest. A file jump.json becomes jump.wav in the output
  // directory.
  for (const auto& f : files)
    failures += render(f.string(), (fs::path(args[1]) / f.stem()).string() + ".wav", rate);
  return failures ? 1 : 0;
}
