#include "engine/desktop/quiet_alsa.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>

#include <mutex>
#endif

namespace engine {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
namespace {

// ALSA's snd_lib_error_handler_t.
extern "C" void say_nothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quiet_alsa_errors() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&say_nothing);
    // Kept open: the handler must stay in place for SDL's copy of the library.
  });
}
#else
void quiet_alsa_errors() {}
#endif

}  // namespace engine
