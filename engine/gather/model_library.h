#pragma once
// The meshes that MeshRenderer names: the built-in shapes and voxel models from
// assets/models/, loaded and baked on first use and kept for the program's life.
// Headless (CPU meshes only); the GL side uploads them. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/load_error.h"
#include "engine/gather/mesh_data.h"
#include "engine/gather/voxel_model.h"

namespace engine {

struct ModelAsset {
  int id = 0;          // dense, from 0, in order of first use
  int first_slot = 0;  // node i draws in batch slot first_slot + i
  std::string name;    // "cube", "models/star.json"
  bool builtin = false;
  bool double_sided = false;          // planes and quads show both sides
  VoxelModel model;                   // one node for the built-in shapes
  std::vector<MeshData> node_meshes;  // per node, in the node's space (may be empty)
  // Voxel models only: the nodes at half resolution, drawn where the model is
  // small on screen (slots first_slot + nodes .. first_slot + 2 * nodes).
  std::vector<MeshData> far_meshes;
  // The mesh of batch slot first_slot + local.
  const MeshData& slot_mesh(int local) const {
    return size_t(local) < node_meshes.size() ? node_meshes[size_t(local)]
                                              : far_meshes[size_t(local) - node_meshes.size()];
  }
  int slot_span() const { return int(node_meshes.size() + far_meshes.size()); }
  Vec3 bounds_centre{};  // model space, rest pose
  float bounds_radius = 0;
};

class ModelLibrary {
 public:
  explicit ModelLibrary(std::string assets_dir);

  // nullptr when the name is neither built in nor a readable model; the reason is
  // reported once on stderr per name.
  const ModelAsset* get(std::string_view name);
  const ModelAsset* by_id(int id) const {
    return id >= 0 && size_t(id) < assets_.size() ? assets_[size_t(id)].get() : nullptr;
  }
  size_t size() const { return assets_.size(); }
  // Batch slots: one per node of every loaded asset.
  int slot_count() const { return slot_count_; }
  const std::string& assets_dir() const { return assets_dir_; }
  // Why a name did not load (nullopt when it loaded or was never asked for).
  std::optional<LoadError> error_for(std::string_view name) const;

 private:
  std::string assets_dir_;
  std::vector<std::unique_ptr<ModelAsset>> assets_;
  // Looked up by string_view every frame for every renderer: no temporaries.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> by_name_;  // -1: failed
  std::unordered_map<std::string, LoadError> errors_;
  int slot_count_ = 0;
};

}  // namespace engine
