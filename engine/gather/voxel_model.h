#pragma once
// Voxel models (docs/model-format.md): parsing the JSON files and baking each
// node's voxels into a mesh with hidden faces removed and corners darkened where
// voxels meet (ambient occlusion). Headless: no GL here.

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/load_error.h"
#include "engine/gather/mat4.h"
#include "engine/gather/mesh_data.h"
#include "platform/math.h"

namespace engine {

struct Voxel {
  int x = 0, y = 0, z = 0;
  Color color;
};

struct VoxelNode {
  std::string name;
  int parent = -1;  // index of an earlier node, -1 for a root
  Vec3 pivot{};     // units, in the parent's space
  Quat rotation{};
  Vec3 scale{1, 1, 1};
  Vec3 offset{};              // voxels: the grid corner relative to the pivot
  std::vector<Voxel> voxels;  // one per occupied cell (later paint replaced earlier)
};

struct VoxelModel {
  float voxel_size = 0.1f;
  std::vector<VoxelNode> nodes;
  int find_node(std::string_view name) const;
};

// What one model may hold and cost: the game's models have under a thousand
// voxels; a file past these is refused when it is read, with the limit named,
// instead of taking seconds (or the memory) to bake.
inline constexpr long kMaxModelVoxels = 32768;         // voxels of all nodes together
inline constexpr long kMaxModelPaintedCells = 262144;  // cells painted, overpainting included
inline constexpr int kMaxModelCoordinate = 4096;       // |x|, |y|, |z| of any cell

// Parses a model file's text. `file` names it in errors; the place is a JSON
// pointer ("/nodes/0/boxes/2").
LoadResult<VoxelModel> parse_voxel_model(std::string_view text, const std::string& file);
// Reads and parses a file (file_text.h: a regular file up to the content cap).
LoadResult<VoxelModel> read_voxel_model(const std::string& path);

// The mesh of one node's voxels in the node's own space (pivot at the origin).
MeshData bake_voxel_node(const VoxelModel& model, int node);

// The same model at half the resolution, for drawing far away: every 2 x 2 x 2
// block of cells becomes one voxel of twice the size, filled where any of its
// cells was, in the block's most common colour. Nodes, pivots and poses are kept.
VoxelModel half_resolution(const VoxelModel& model);

// A node's pose: its local transform values. Starts at the rest values.
struct NodePose {
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
};
std::vector<NodePose> rest_pose(const VoxelModel& model);
// Model-space matrices of every node for a pose (same order as model.nodes).
std::vector<Mat4> node_matrices(const VoxelModel& model, const std::vector<NodePose>& pose);

}  // namespace engine
