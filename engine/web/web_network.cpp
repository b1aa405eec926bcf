// The page's answer to "is there a network": the browser's online state.

#include <emscripten.h>

#include "engine/backend/system_network.h"

namespace engine {

bool system_network_up() {
  return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

}  // namespace engine
