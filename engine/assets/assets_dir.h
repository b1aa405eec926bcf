#pragma once
// Where the game's assets live.
//
// The folder is, in order: what set_assets_dir() was given (the executable's
// option), the GR_ASSETS_DIR environment variable, the build's GR_ASSETS_DIR.

#include <string>
#include <string_view>

#include "engine/assets/load_error.h"

namespace engine {

std::string assets_dir();
// Main thread, before loading anything from the new folder.
void set_assets_dir(std::string dir);

// "prefabs/Star.json" -> "<assets>/prefabs/Star.json". Any thread.
std::string asset_file(std::string_view relative);
// Whether a path that content names ("prefabs/Star.json", "models/star.json") is
// a file inside the assets folder: it must be relative, hold no NUL and no ".."
// part, so that no file can reach outside assets/. A refusal has no file (it is
// placed at the field that named the path) and names the path and its `kind`:
// "\"../x.json\" is not a model path: a path under assets/ may not climb out with \"..\"".
LoadStatus check_asset_path(std::string_view relative, std::string_view kind);

// The file of a scene: "Game" -> "<assets>/scenes/Game.json". A name ending in
// ".json" is a file path already (as given on the command line).
std::string scene_file(std::string_view name);
// The scene's name: the file's stem for a path ("x/Sandbox.json" -> "Sandbox").
std::string scene_name(std::string_view name_or_path);

}  // namespace engine
