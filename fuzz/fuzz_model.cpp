// Voxel model files: parsed, and what parses is baked at both resolutions, as
// the renderer does on first use.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/gather/voxel_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto model = engine::parse_voxel_model(text, "models/fuzz.json");
  if (!model) {
    (void)model.error().text();
    return 0;
  }
  engine::VoxelModel far = engine::half_resolution(model.value());
  for (size_t i = 0; i < model->nodes.size(); ++i) {
    (void)engine::bake_voxel_node(model.value(), int(i));
    (void)engine::bake_voxel_node(far, int(i));
  }
  (void)engine::node_matrices(model.value(), engine::rest_pose(model.value()));
  return 0;
}
