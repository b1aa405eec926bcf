/*
 * Fills an Options from the command line with two tables, one for options that take a value and
 * one for plain flags. A single loop splits each argument, looks it up and runs its entry, which
 * writes straight into the Options. The first error ends the parse, and the half-filled Options is
 * dropped. Rules that involve two options are checked after the loop, so the order of the
 * arguments does not matter to them. --help and --version are ordinary flags here, so a bad option
 * elsewhere on the line is reported instead of answering them.
 */
#include "engine/app/options.h"

#include <functional>
#include <map>

#include "engine/assets/number_text.h"

namespace engine {

namespace {

LoadError bad_command_line(std::string what) { return LoadError{"bad_value", "", "", std::move(what), ""}; }

}  // namespace

LoadResult<Options> parse_options(const std::vector<std::string>& args) {
  Options o;
  // These remember what was typed where the Options cannot tell: online keeps just the later of
  // two opposite flags, and dt has a default, so its value does not show whether --dt was given.
  bool saw_online = false, saw_offline = false, saw_dt = false;

  using Setter = std::function<std::string(const std::string&)>;  // returns an error
  // The setters hold references to the locals above, so the tables must not outlive this call. An
  // empty string means the value was accepted. An option given twice runs its setter twice, and
  // the later value stays.
  const std::map<std::string, Setter> valued = {
      {"--dt",
       [&](const std::string& v) -> std::string {
         saw_dt = true;
         auto dt = parse_number(v);
         if (!dt) return "--dt wants a number of seconds, not '" + v + "'";
         o.dt = *dt;
         if (o.dt <= 0) return "--dt must be more than 0 seconds";
         // The small slack lets a third that was rounded up pass: 0.3333333334 is about 7e-11 over
         // 1/3 and is accepted, while 0.334 is refused.
         if (o.dt > 1.0 / 3 + 1e-9)
           return "--dt must be at most 0.333 seconds (frame times are capped at 1/3 s)";
         return {};
       }},
      {"--frames",
       [&](const std::string& v) -> std::string {
         // The LL suffix matters: shifting a 32-bit int by 40 would be undefined.
         auto n = parse_integer(v, 0, 1LL << 40);
         if (!n) return "--frames wants a whole number of frames, 0 or more, not '" + v + "'";
         o.frames = *n;
         return {};
       }},
      {"--script",
       [&](const std::string& v) -> std::string {
         // An empty value can arrive as "--script=". The run reads an empty script as none asked
         // for, so accepting it would silently drop the option. The scene, data folder and
         // recording setters refuse it for the same reason.
         if (v.empty()) return "--script wants a file";
         o.script = v;
         return {};
       }},
      {"--scene",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--scene wants a scene name or file";
         o.scene = v;
         return {};
       }},
      {"--seed",
       [&](const std::string& v) -> std::string {
         auto s = parse_unsigned(v);
         if (!s) return "--seed wants a whole number, 0 or more, not '" + v + "'";
         // The seed is optional, so --seed 0 is a seed like any other and differs from giving
         // none, where the run picks its own.
         o.seed = *s;
         return {};
       }},
      {"--data-dir",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--data-dir wants a folder";
         o.data_dir = v;
         return {};
       }},
      {"--screenshot",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--screenshot wants a file";
         o.screenshot = v;
         return {};
       }},
      {"--record",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--record wants a file";
         o.record = v;
         return {};
       }},
      {"--ad-fill",
       [&](const std::string& v) -> std::string {
         if (v != "always" && v != "never") return "--ad-fill wants always or never, not '" + v + "'";
         o.ad_fill_always = v == "always";
         return {};
       }},
      {"--window",
       [&](const std::string& v) -> std::string {
         // Splits at the first lowercase x: "540x960" has it at index 3, giving "540" and "960".
         // Without one, as in "540X960", both sizes stay empty and the message below answers.
         auto x = v.find('x');
         auto w = x == std::string::npos ? std::nullopt
                                         : parse_integer(std::string_view(v).substr(0, x), 1, 16384);
         auto h = x == std::string::npos ? std::nullopt
                                         : parse_integer(std::string_view(v).substr(x + 1), 1, 16384);
         if (!w || !h) return "--window wants WIDTHxHEIGHT in pixels (such as 540x960), not '" + v + "'";
         o.window_width = static_cast<int>(*w);
         o.window_height = static_cast<int>(*h);
         return {};
       }},
  };
  const std::map<std::string, std::function<void()>> flags = {
      {"--headless", [&] { o.headless = true; }},
      {"--offline",
       [&] {
         // With neither flag, online stays unset and the run does not force the reachability
         // answer.
         o.online = false;
         saw_offline = true;
       }},
      {"--online",
       [&] {
         o.online = true;
         saw_online = true;
       }},
      {"--fullscreen", [&] { o.fullscreen = true; }},
      {"--no-vsync", [&] { o.vsync = false; }},
      {"--help", [&] { o.help = true; }},
      {"--version", [&] { o.version = true; }},
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inline_value;
    // Only arguments that start with two dashes are split, and at the first equals sign, so
    // "--scene=a=b" gives the value "a=b". Others stay whole for the error message.
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inline_value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    if (auto f = flags.find(arg); f != flags.end()) {
      // Tests whether a value was attached, not whether it has text, so "--headless=" is refused
      // too.
      if (inline_value) return bad_command_line(arg + " takes no value");
      f->second();
      continue;
    }
    auto v = valued.find(arg);
    if (v == valued.end()) {
      // Searching backwards from position 0 can only match at the start, so this is a prefix test:
      // "-x" is an unknown option, "x" an unexpected argument.
      return bad_command_line(arg.rfind("-", 0) == 0 ? "unknown option " + arg
                                                     : "unexpected argument '" + arg + "'");
    }
    std::string value;
    if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < args.size()) {
      // The next argument is taken as it is, even with a leading dash, and the increment keeps the
      // loop from reading it again as an option. So "--dt -1" reaches the setter and gets that
      // setter's message.
      value = args[++i];
    } else {
      return bad_command_line(arg + " wants a value");
    }
    if (std::string e = v->second(value); !e.empty()) return bad_command_line(std::move(e));
  }

  if (saw_online && saw_offline) return bad_command_line("--offline and --online contradict each other");
  // Checked here and not in the setter, because "--dt 0.1 --headless" is valid although --headless
  // comes second.
  if (saw_dt && !o.headless)
    return bad_command_line("--dt sets the frame time of headless runs: add --headless");
  if (!o.screenshot.empty() && o.headless)
    return bad_command_line("--screenshot needs a window: drop --headless");
  if (!o.vsync && o.headless) return bad_command_line("--no-vsync is for windowed runs: drop --headless");
  return o;
}

LoadResult<Options> parse_options(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // Starts at 1 to leave out the program's own name. With no arguments the list is empty and the
  // defaults stand.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parse_options(args);
}

// Written by hand, apart from the tables in parse_options: an option added, renamed or given
// another default must be changed here too. program_main prints this for --help and after a
// command-line error.
std::string usage_text() {
  return "usage: grumlet-run [options]\n"
         "  --headless            no window, no audio device, frames advance by --dt\n"
         "  --dt SECONDS          frame time of headless runs (default 1/60)\n"
         "  --frames N            stop after N frames\n"
         "  --script FILE         run a play script (headless or windowed)\n"
         "  --scene PATH          open this scene instead of the loading screen\n"
         "  --seed N              seed of the random source (same seed, same run)\n"
         "  --data-dir DIR        where the settings store lives\n"
         "                        (default $XDG_DATA_HOME/grumlet-run or ~/.local/share/grumlet-run)\n"
         "  --offline, --online   force the reachability answer\n"
         "  --ad-fill WHEN        always or never: whether advert loads are filled (default always)\n"
         "  --screenshot FILE     write the last frame as PNG (windowed)\n"
         "  --record FILE         write the session as a play script (--script FILE plays it again)\n"
         "  --fullscreen          fill the screen\n"
         "  --no-vsync            draw frames as fast as they come (no vsync, no frame-rate cap)\n"
         "  --window WxH          window size in pixels (default 540x960)\n"
         "  --help                show this text\n"
         "  --version             show the version\n";
}

}  // namespace engine
