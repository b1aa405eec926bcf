#pragma once
// A mesh in GL buffers, drawn instanced: one instance buffer per mesh, refilled
// when the model matrices and colours of everything that shows it change.
// Needs a current GL context; main thread, render phase only.

#include <cstddef>
#include <vector>

#include "engine/gather/instance_data.h"
#include "engine/gather/mesh_data.h"

namespace engine {

class GpuMesh {
 public:
  GpuMesh() = default;
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void upload(const MeshData& data);
  bool empty() const { return index_count_ == 0; }
  // One draw call for all `count` instances; returns the triangles drawn.
  long draw(const InstanceData* instances, size_t count);

  Vec3 bounds_min() const { return bounds_min_; }
  Vec3 bounds_max() const { return bounds_max_; }

 private:
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, instance_vbo_ = 0;
  int index_count_ = 0;
  std::vector<InstanceData> uploaded_;  // what the instance buffer holds
  Vec3 bounds_min_{}, bounds_max_{};
};

}  // namespace engine
