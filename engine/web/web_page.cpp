#include "engine/web/web_page.h"

#include <emscripten.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/dump.h"
#include "engine/core/world.h"

// Module.grDump('Player tag:Wall'): a dump as a text, for the page and tests.
// (A call through ccall would come back as a promise while the loop waits.)
// clang-format off
EM_JS(void, gr_web_install_dump, (), {
  Module.grDump = function(names) {
    var size = lengthBytesUTF8(names) + 1, text = _malloc(size);
    stringToUTF8(names, text, size);
    var line = UTF8ToString(_gr_web_dump(text));
    _free(text);
    return line;
  };
});
// clang-format on

// Module.grRecording(): the session's recording as a text (a play script).
// clang-format off
EM_JS(void, gr_web_install_recording, (), {
  Module.grRecording = function() { return UTF8ToString(_gr_web_recording()); };
});
// clang-format on

namespace engine {
namespace {

World* g_world = nullptr;
std::function<std::string()> g_recorder;  // the running session's text
std::string g_recording;                  // the text once the session stopped

}  // namespace

void page_recording(std::function<std::string()> text) {
  g_recorder = std::move(text);
  gr_web_install_recording();
}

void page_recording_ends() {
  if (g_recorder) g_recording = g_recorder();
  g_recorder = nullptr;
}

void page_started(World& world) {
  g_world = &world;
  gr_web_install_dump();
}
void page_stopped() { g_world = nullptr; }

void page_first_frame() {
  int ms = EM_ASM_INT({ return Math.round(performance.now()); });
  std::printf("grumlet-run: first frame %d ms after the page was opened\n", ms);
  std::fflush(stdout);
}

void page_frame_done(double work_ms) {
  EM_ASM(
      {
        Module.grFrames = (Module.grFrames || 0) + 1;
        Module.grFrameWorkMs = (Module.grFrameWorkMs || 0) + $0;
      },
      work_ms);
}

bool page_unpaced() {
  return EM_ASM_INT({ return Module.grUnpaced ? 1 : 0; }) != 0;
}

}  // namespace engine

// The page asks for a dump between frames: `objects` as a play script's dump
// line names them, separated by spaces. Returns the JSON line (valid until the
// next call), or an empty text before the first scene is open.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gr_web_dump(const char* objects) {
  static std::string line;
  line.clear();
  if (!engine::g_world) return line.c_str();
  std::vector<std::string> names;
  std::istringstream in(objects ? objects : "");
  for (std::string name; in >> name;) names.push_back(name);
  line = engine::dump_json(*engine::g_world, names);
  return line.c_str();
}

// The session's recording so far (valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* gr_web_recording() {
  static std::string text;
  text = engine::g_recorder ? engine::g_recorder() : engine::g_recording;
  return text.c_str();
}
