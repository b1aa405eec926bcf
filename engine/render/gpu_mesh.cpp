/*
 * Puts a mesh into GL buffers and draws many copies of it with one call. upload() must come first:
 * it fills the vertex and index buffers and records in vao_ how attributes 0 to 9 are read. draw()
 * then has the instance buffer alone to refill, and uploaded_ mirrors what that buffer holds.
 */
#include "engine/render/gpu_mesh.h"

#include <epoxy/gl.h>

#include <cstring>

namespace engine {

GpuMesh::~GpuMesh() {
  if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::upload(const MeshData& data) {
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glGenBuffers(1, &instance_vbo_);
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, normal));
  glEnableVertexAttribArray(2);
  // Four bytes per colour, normalised: 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(MeshVertex, color));
  glEnableVertexAttribArray(3);
  // Reads three floats starting at `u`, so the two after it in MeshVertex must stay right behind
  // it.
  glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, u));

  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  const GLsizei istride = sizeof(InstanceData);
  // A mat4 takes four locations, one vec4 each: i = 2 is location 6 at byte 32. The matrix must
  // stay first in InstanceData.
  for (int i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(GLuint(4 + i));
    glVertexAttribPointer(GLuint(4 + i), 4, GL_FLOAT, GL_FALSE, istride,
                          (void*)(sizeof(float) * 4 * size_t(i)));
    glVertexAttribDivisor(GLuint(4 + i), 1);
  }
  glEnableVertexAttribArray(8);
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, istride, (void*)offsetof(InstanceData, color));
  glVertexAttribDivisor(8, 1);
  glEnableVertexAttribArray(9);
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, istride, (void*)offsetof(InstanceData, finish));
  glVertexAttribDivisor(9, 1);

  // The index buffer's binding belongs to the bound vertex array, so this must come before vao_ is
  // unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  index_count_ = int(data.indices.size());
  bounds_min_ = data.bounds_min;
  bounds_max_ = data.bounds_max;
}

long GpuMesh::draw(const InstanceData* instances, size_t count) {
  if (empty() || count == 0) return 0;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  // What stands still keeps last frame's instances: the buffer is left as it is.
  // Otherwise new storage with the data in one call: the driver need not wait
  // for last frame's draw, and a browser neither zero-fills an empty buffer
  // first nor takes a second call to fill it.
  const size_t bytes = count * sizeof(InstanceData);
  if (count != uploaded_.size() || std::memcmp(uploaded_.data(), instances, bytes) != 0) {
    // The buffer keeps its name, so the attribute pointers set in upload() stay valid.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), instances, GL_STREAM_DRAW);
    uploaded_.assign(instances, instances + count);
  }
  glDrawElementsInstanced(GL_TRIANGLES, index_count_, GL_UNSIGNED_INT, nullptr, GLsizei(count));
  // 36 indices and 10 instances give 120.
  return long(index_count_ / 3) * long(count);
}

}  // namespace engine
