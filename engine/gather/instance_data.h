#pragma once
// One drawn copy of a mesh, as the gather lists it and the renderer uploads it
// into a mesh's instance buffer.

namespace engine {

struct InstanceData {
  float model[16];  // column-major world matrix
  float color[4];   // tint, multiplied with the vertex colours
  // The surface finish: x is 1 for the danger look (bands and a warm rim), 2 for
  // its bold form, 0 plain; the renderer draws each with a mesh shader of its own.
  float finish[4] = {0, 0, 0, 0};
};

}  // namespace engine
