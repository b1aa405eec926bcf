/*
 * Turns a mesh name into a ModelAsset and remembers the outcome, good or bad, so that each name is
 * baked or read from disk once. A built-in name takes its generated shape as a single node;
 * another name is path-checked, read as a voxel model and baked node by node at full and half
 * resolution. Both routes then share the bounds and the numbering of ids and batch slots.
 */
#include "engine/gather/model_library.h"

#include <cstdio>

#include "engine/assets/assets_dir.h"
#include "engine/assets/json_file.h"

namespace engine {

ModelLibrary::ModelLibrary(std::string assets_dir) : assets_dir_(std::move(assets_dir)) {}

std::optional<LoadError> ModelLibrary::error_for(std::string_view name) const {
  auto it = errors_.find(std::string(name));
  if (it == errors_.end()) return std::nullopt;
  return it->second;
}

const ModelAsset* ModelLibrary::get(std::string_view name) {
  if (auto it = by_name_.find(name); it != by_name_.end())
    return it->second < 0 ? nullptr : assets_[size_t(it->second)].get();

  auto asset = std::make_unique<ModelAsset>();
  asset->name = std::string(name);
  MeshData builtin;
  if (make_builtin_mesh(name, builtin)) {
    asset->builtin = true;
    asset->double_sided = name == "plane" || name == "quad";
    asset->model.voxel_size = 1;
    asset->model.nodes.push_back(VoxelNode{std::string(name)});
    asset->node_meshes.push_back(std::move(builtin));
  } else {
    std::optional<LoadError> error;
    if (LoadStatus s = check_asset_path(name, "model"); !s) {
      error = s.error();
    } else if (auto model = read_voxel_model(assets_dir_ + "/" + std::string(name))) {
      asset->model = std::move(model.value());
    } else {
      error = model.error();
    }
    if (error) {
      std::fprintf(stderr, "renderer: %s\n", error->text().c_str());
      errors_[std::string(name)] = *error;
      // With -1 stored, later calls for this name return nullptr at the top, without reading or
      // printing again.
      by_name_[std::string(name)] = -1;
      return nullptr;
    }
    for (size_t i = 0; i < asset->model.nodes.size(); ++i)
      asset->node_meshes.push_back(bake_voxel_node(asset->model, int(i)));
    VoxelModel far = half_resolution(asset->model);
    for (size_t i = 0; i < far.nodes.size(); ++i) asset->far_meshes.push_back(bake_voxel_node(far, int(i)));
  }

  // A bounding sphere of the rest pose, for culling.
  std::vector<Mat4> mats = node_matrices(asset->model, rest_pose(asset->model));
  // Starts inside out so that the first vertex sets both corners. The radius is half the box
  // diagonal: about 0.87 for the unit cube. Without vertices the bounds keep their zero defaults.
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  bool any = false;
  for (size_t i = 0; i < asset->node_meshes.size(); ++i)
    for (const MeshVertex& v : asset->node_meshes[i].vertices) {
      Vec3 p = mats[i].transform_point(v.position);
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      any = true;
    }
  if (any) {
    asset->bounds_centre = (lo + hi) * 0.5f;
    asset->bounds_radius = (hi - lo).length() * 0.5f;
  }
  asset->id = int(assets_.size());
  // Needs both mesh lists filled, since their sizes make the span: after a cube in slot 0, a model
  // with two full and two far meshes takes slots 1 to 4.
  asset->first_slot = slot_count_;
  slot_count_ += asset->slot_span();
  by_name_[asset->name] = asset->id;
  assets_.push_back(std::move(asset));
  return assets_.back().get();
}

}  // namespace engine
