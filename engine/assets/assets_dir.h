#pragma once
// Where the game's assets live.
//
// The folder is, in order: what set_assets_dir() was given (the executable's
// option), the GR_ASSETS_DIR environment variable, the build's GR_ASSETS_DIR.

#include <string>
#include <string_view>

namespace engine {

std::string assets_dir();
// Main thread, before loading anything from the new folder.
void set_assets_dir(std::string dir);

// "prefabs/Star.json" -> "<assets>/prefabs/Star.json". Any thread.
std::string asset_file(std::string_view relative);
// Why a path that content names ("prefabs/Star.json", "models/star.json") is not
// a file inside the assets folder, or "" when it is: it must be relative, hold
// no NUL and no ".." part, so that no file can reach outside assets/.
std::string asset_path_problem(std::string_view relative);

// The file of a scene: "Game" -> "<assets>/scenes/Game.json". A name ending in
// ".json" is a file path already (as given on the command line).
std::string scene_file(std::string_view name);
// The scene's name: the file's stem for a path ("x/Sandbox.json" -> "Sandbox").
std::string scene_name(std::string_view name_or_path);

}  // namespace engine
