#pragma once
// Controllers by asset path, loaded once and shared by every animator that
// names them. A refused file is reported once on stderr ("animation: ...") and
// gives no controller. Safe on any thread (scenes may be read off the main thread).

#include <memory>
#include <optional>
#include <string_view>

#include "engine/animation/controller.h"

namespace engine {

// "animations/grumlet.json" -> the controller, or nullptr when the file is refused.
std::shared_ptr<const Controller> load_controller(std::string_view path);

// Why the controller at `path` is refused (its file's error; one without a file
// for a path that is not under assets/), or nullopt when it loads.
std::optional<LoadError> controller_error(std::string_view path);

// Forgets every cached controller (tests that rewrite files; main thread, no
// animator running).
void clear_controller_cache();

}  // namespace engine
