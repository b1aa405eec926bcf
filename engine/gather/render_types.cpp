#include "engine/gather/render_types.h"

#include "engine/assets/asset_checks.h"
#include "engine/gather/mesh_data.h"
#include "engine/gather/voxel_model.h"
#include "platform/render.h"

namespace engine {

void register_render_types(TypeRegistry& registry) {
  // Models and pictures are checked when a scene names them, so a broken one is
  // refused at load, windowed or headless, not when a window first draws it.
  AssetCheck model_file = cached_file_check([](const std::string& file) -> std::optional<LoadError> {
    auto model = read_voxel_model(file);
    if (model) return std::nullopt;
    return model.error();
  });
  AssetCheck model = [model_file](const std::string& path) -> std::optional<LoadError> {
    MeshData builtin;
    if (make_builtin_mesh(path, builtin)) return std::nullopt;
    return model_file(path);
  };
  register_asset_check("model", model);
  register_asset_check("picture", model);
  register_asset_field({"MeshRenderer", "mesh", "model"});
  registry.component<Camera>();
  registry.component<Light>();
  registry.component<MeshRenderer>();
  registry.component<LineRenderer>();
  registry.component<TrailRenderer>();
  registry.component<ParticleSystem>();
}

}  // namespace engine
