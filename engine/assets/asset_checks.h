#pragma once
// Checks of the files that scenes and templates name by path: sound recipes,
// animation controllers, voxel models. The library that reads a kind registers
// how to check one, so a scene that names a broken file is refused while it is
// loaded, with that file's own error and the field that named it, before
// anything of the scene runs (headless runs too, which never bake a model).
//
// Register at start-up, with the component types (main thread, before loads);
// checks themselves may run on any thread and cache what they read.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/load_error.h"

namespace engine {

// Returns the file's error, or nullopt when it is good. An error without a file
// is placed at the field that named the path.
using AssetCheck = std::function<std::optional<LoadError>(const std::string& asset_path)>;

// `kind`: "sound", "picture", "animation", "model". A second call replaces the first.
void register_asset_check(const std::string& kind, AssetCheck check);
bool has_asset_check(const std::string& kind);
// nullopt when the file is good or the kind has no check.
std::optional<LoadError> check_asset(const std::string& kind, const std::string& asset_path);

// A check that reads the asset's file (`read` gets the full path) and remembers
// the answer until the file changes (its size or modification time), so a scene
// that names one model a hundred times reads it once.
AssetCheck cached_file_check(std::function<std::optional<LoadError>(const std::string& file)> read);

// A text field of a component that holds an asset path ("Animator", "controller",
// "animation"). An empty text names nothing.
struct AssetField {
  std::string type, field, kind;
};
void register_asset_field(AssetField field);
// The asset fields of a component type (none for most).
std::vector<AssetField> asset_fields_of(const std::string& type);

}  // namespace engine
