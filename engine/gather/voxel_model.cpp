/*
 * Reads voxel models from JSON and derives a coarser copy, a rest pose and node matrices from
 * them. Both entry points end in read_model, which takes the palette before the nodes, because
 * paint names its colours by palette key, and the nodes in file order, because a parent must
 * already be in the list. Each node paints into a sorted cell map that becomes its voxel list,
 * while one Budget runs through all nodes so that the limits hold for the whole model. The
 * parent-first order made here is what lets node_matrices finish in a single pass.
 */
#include "engine/gather/voxel_model.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>

#include "engine/assets/json_fields.h"

namespace engine {

// Returns the first match or -1. During loading the list holds just the nodes read so far, so the
// same search finds duplicates and resolves parents.
int VoxelModel::find_node(std::string_view name) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return int(i);
  return -1;
}

namespace {

// What one model may cost: far above the game's models (under a thousand voxels
// each), low enough that baking the largest takes well under a second.
constexpr long kMaxVoxels = kMaxModelVoxels;
constexpr long kMaxPaint = kMaxModelPaintedCells;
constexpr int kMaxCoordinate = kMaxModelCoordinate;

// Counts the cells a model paints (overpainting included) and the voxels it ends
// up with, refusing the file as soon as either passes its limit.
struct Budget {
  // Two boxes of 10 x 10 x 10 on the same spot count 2000 painted cells but leave 1000 voxels.
  long painted = 0;
  long voxels = 0;
  // Call this before painting, so that an oversized shape is refused before its loops start
  // filling the map.
  void paint(long cells, const JsonAt& at) {
    painted += cells;
    if (cells > kMaxPaint || painted > kMaxPaint)
      at.fail("the model paints more than " + std::to_string(kMaxPaint) + " cells (the limit)");
  }
};

// A whole voxel coordinate within the grid's limits.
int coordinate(const JsonAt& at) {
  const nlohmann::json& j = at.j;
  if (!j.is_number_integer()) at.wrong("a whole number");
  // An unsigned value is compared as unsigned, since one beyond the signed 64-bit range would not
  // survive the signed read. A number written as 3.0 is a float to the JSON library and was
  // refused above.
  if (j.is_number_unsigned()
          ? j.get<std::uint64_t>() > std::uint64_t(kMaxCoordinate)
          : (j.get<std::int64_t>() < -kMaxCoordinate || j.get<std::int64_t>() > kMaxCoordinate))
    at.fail("voxel coordinates run from " + std::to_string(-kMaxCoordinate) + " to " +
            std::to_string(kMaxCoordinate) + ", got " + brief(j));
  return int(j.get<std::int64_t>());
}

using Cell = std::tuple<int, int, int>;
using Palette = std::map<char, Color>;
using Cells = std::map<Cell, Color>;

// Palette colours are scene colours ("#rrggbb", [r, g, b]) with channels from 0 to 1.
Color read_colour(const JsonAt& at) {
  Color c = at.decoded<Color>();
  // Written as a negated range test so that a NaN fails too; alpha is held to the same range.
  for (float ch : {c.r, c.g, c.b, c.a})
    if (!(ch >= 0 && ch <= 1)) at.fail("colour channels run from 0 to 1, got " + brief(at.j));
  return c;
}

Palette read_palette(const JsonAt& at) {
  Palette palette;
  JsonObject p(at);
  for (const std::string& k : p.keys()) {
    JsonAt entry = p.entry(k);
    // Length is counted in bytes, so an accented letter, two bytes in UTF-8, is refused. Space and
    // '.' are kept back because paint_slices reads them as empty cells.
    if (k.size() != 1 || k[0] == ' ' || k[0] == '.' || k[0] < 33 || k[0] > 126)
      entry.fail("palette keys are single printable characters other than space and '.'");
    palette[k[0]] = read_colour(entry);
  }
  return palette;
}

Color palette_colour(const Palette& palette, char key, const JsonAt& at, const std::string& where = "") {
  auto it = palette.find(key);
  // The dereference below relies on fail not returning.
  if (it == palette.end()) at.fail(where + "palette has no key '" + key + "'");
  return it->second;
}

// A one-character text naming a palette entry.
Color palette_entry(const Palette& palette, const JsonAt& at) {
  const std::string& key = at.text();
  if (key.size() != 1) at.fail("expected one palette key, got " + brief(at.j));
  return palette_colour(palette, key[0], at);
}

// An array of exactly `n` values, else "expected <shape>".
void expect_array(const JsonAt& at, std::size_t n, const char* shape) {
  if (!at.j.is_array() || at.j.size() != n) at.wrong(shape);
}

// "size": [x, y, z] cells from the origin, all painted with "fill".
void paint_fill(JsonObject& node, const Palette& palette, Budget& budget, Cells& cells) {
  JsonAt size = node.get("size");
  expect_array(size, 3, "[x, y, z]");
  int n[3];
  for (std::size_t k = 0; k < 3; ++k) {
    // Zero is allowed and paints nothing, though the fill key must still exist in the palette.
    n[k] = coordinate(size[k]);
    if (n[k] < 0) size[k].fail("expected a whole, non-negative voxel count, got " + brief(size[k].j));
  }
  // [4, 3, 2] charges 24 cells. The factors are widened first so the product is not computed in
  // int.
  budget.paint(long(n[0]) * long(n[1]) * long(n[2]), size);
  Color c = palette_entry(palette, node.get("fill"));
  for (int x = 0; x < n[0]; ++x)
    for (int y = 0; y < n[1]; ++y)
      for (int z = 0; z < n[2]; ++z) cells[{x, y, z}] = c;
}

// "boxes": [x0, y0, z0, x1, y1, z1, "key"], corners included, in either order.
void paint_boxes(const JsonAt& boxes, const Palette& palette, Budget& budget, Cells& cells) {
  for (std::size_t i = 0, count = boxes.size(); i < count; ++i) {
    JsonAt b = boxes[i];
    expect_array(b, 7, "[x0, y0, z0, x1, y1, z1, \"key\"]");
    int c[6];
    for (std::size_t k = 0; k < 6; ++k) c[k] = coordinate(b[k]);
    Color col = palette_entry(palette, b[6]);
    long painted = 1;
    for (int k = 0; k < 3; ++k) {
      // Sorting each axis lets the loops count upwards, and the 1 added below counts both ends: x
      // from 3 to 1 becomes 1 to 3, three cells.
      if (c[k + 3] < c[k]) std::swap(c[k], c[k + 3]);
      painted *= long(c[k + 3] - c[k] + 1);
    }
    budget.paint(painted, b);
    for (int x = c[0]; x <= c[3]; ++x)
      for (int y = c[1]; y <= c[4]; ++y)
        for (int z = c[2]; z <= c[5]; ++z) cells[{x, y, z}] = col;
  }
}

// "slices": one list of row strings per z, back to front; the first row is the top.
void paint_slices(const JsonAt& slices, const Palette& palette, Budget& budget, Cells& cells) {
  const std::string too_far = "voxel coordinates run up to " + std::to_string(kMaxCoordinate);
  for (std::size_t z = 0, depth = slices.size(); z < depth; ++z) {
    JsonAt rows = slices[z];
    if (!rows.j.is_array()) rows.wrong("a slice: a list of row strings");
    // Checked before the casts to int below. Rows run from y 0 up to the limit, so one more row
    // than the limit is allowed.
    if (z > size_t(kMaxCoordinate) || rows.j.size() > size_t(kMaxCoordinate) + 1) rows.fail(too_far);
    const std::size_t height = rows.j.size();
    for (std::size_t r = 0; r < height; ++r) {
      JsonAt row_at = rows[r];
      const std::string& row = row_at.text();
      for (std::size_t c = 0; c < row.size(); ++c) {
        char k = row[c];
        // A blank leaves the cell as it was and does not erase what fill or boxes painted there.
        // Being skipped before the column check, blanks may also run past the limit.
        if (k == ' ' || k == '.') continue;
        if (c > size_t(kMaxCoordinate)) row_at.fail(too_far);
        budget.paint(1, row_at);
        // The top row has the highest y: of three rows, row 0 lands at y 2 and row 2 at y 0.
        cells[{int(c), int(height - 1 - r), int(z)}] =
            palette_colour(palette, k, row_at, "column " + std::to_string(c) + ": ");
      }
    }
  }
}

// "voxels": [x, y, z, "key"] one cell each.
void paint_voxels(const JsonAt& voxels, const Palette& palette, Budget& budget, Cells& cells) {
  for (std::size_t i = 0, count = voxels.size(); i < count; ++i) {
    JsonAt v = voxels[i];
    expect_array(v, 4, "[x, y, z, \"key\"]");
    Cell cell{coordinate(v[0]), coordinate(v[1]), coordinate(v[2])};
    Color col = palette_entry(palette, v[3]);
    budget.paint(1, v);
    cells[cell] = col;
  }
}

// The caller appends the node only after this returns, so a node cannot name itself as parent and
// parent links cannot form a loop.
VoxelNode read_node(const JsonAt& at, const Palette& palette, const VoxelModel& model, Budget& budget) {
  JsonObject obj(at);
  VoxelNode n;
  JsonAt name = obj.get("name");
  n.name = name.text();
  if (n.name.empty()) name.fail("every node needs a name");
  if (model.find_node(n.name) >= 0) name.fail("duplicate node \"" + n.name + "\"");
  // An explicit null means the same as leaving the parent out.
  if (obj.has("parent") && !obj.get("parent").j.is_null()) {
    JsonAt parent = obj.get("parent");
    n.parent = model.find_node(parent.text());
    if (n.parent < 0) parent.fail("no node \"" + parent.text() + "\" listed before this one");
  }
  if (obj.has("pivot")) n.pivot = obj.get("pivot").vec3();
  if (obj.has("rotation")) n.rotation = obj.get("rotation").euler();
  if (obj.has("scale")) n.scale = obj.get("scale").vec3();
  if (obj.has("offset")) n.offset = obj.get("offset").vec3();

  // Later paint replaces earlier: fill, boxes, slices, voxels.
  Cells cells;
  if (obj.has("size") != obj.has("fill")) at.fail("\"size\" and \"fill\" go together");
  if (obj.has("size")) paint_fill(obj, palette, budget, cells);
  if (obj.has("boxes")) paint_boxes(obj.get("boxes"), palette, budget, cells);
  if (obj.has("slices")) paint_slices(obj.get("slices"), palette, budget, cells);
  if (obj.has("voxels")) paint_voxels(obj.get("voxels"), palette, budget, cells);
  obj.finish();
  // Counted after all painting, when each cell is in the map once however often it was painted.
  budget.voxels += long(cells.size());
  if (budget.voxels > kMaxVoxels)
    at.fail("the model has more than " + std::to_string(kMaxVoxels) + " voxels (the limit)");
  // The map yields cells by x, then y, then z, so the voxel list is free of duplicates and its
  // order does not depend on how the cells were painted.
  for (auto& [cell, color] : cells)
    n.voxels.push_back({std::get<0>(cell), std::get<1>(cell), std::get<2>(cell), color});
  return n;
}

VoxelModel read_model(const JsonAt& root) {
  JsonObject top(root);
  VoxelModel model;
  if (top.has("voxel_size"))
    model.voxel_size = static_cast<float>(top.get("voxel_size").number_above(0, 100));
  Palette palette;
  // A missing palette is accepted, but then the first paint that names a key fails.
  if (top.has("palette")) palette = read_palette(top.get("palette"));
  JsonAt nodes = top.get("nodes");
  std::size_t count = nodes.size();
  if (count == 0) nodes.fail("a model needs at least one node");
  Budget budget;
  for (std::size_t i = 0; i < count; ++i) model.nodes.push_back(read_node(nodes[i], palette, model, budget));
  top.finish();
  return model;
}

}  // namespace

LoadResult<VoxelModel> parse_voxel_model(std::string_view text, const std::string& file) {
  return read_json_text<VoxelModel>(text, file, read_model);
}

LoadResult<VoxelModel> read_voxel_model(const std::string& path) {
  return read_json_asset<VoxelModel>(path, read_model);
}

// Merges each 2 x 2 x 2 block into one voxel twice the size. A single filled cell is enough to
// fill its block, so thin parts grow thicker instead of vanishing, and the block takes its most
// frequent colour, reduced to 8 bits a channel. Names, parents and pivots are copied unchanged, so
// node indices and poses fit both models.
VoxelModel half_resolution(const VoxelModel& model) {
  VoxelModel out = model;
  out.voxel_size = model.voxel_size * 2;
  // Plain division rounds towards zero and would put -1, 0 and 1 in one block; here -1 and -2 give
  // -1, and -3 gives -2.
  auto half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };  // floor(v / 2)
  for (VoxelNode& n : out.nodes) {
    std::map<Cell, std::map<uint32_t, int>> blocks;  // block -> colour -> count
    for (const Voxel& v : n.voxels) ++blocks[{half(v.x), half(v.y), half(v.z)}][pack_rgba8(v.color)];
    n.voxels.clear();
    for (auto& [cell, colours] : blocks) {
      // On a tie max_element keeps the first entry, which in this map is the lowest packed colour,
      // so the result is the same on each run.
      auto best = std::max_element(colours.begin(), colours.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; });
      n.voxels.push_back(
          {std::get<0>(cell), std::get<1>(cell), std::get<2>(cell), unpack_rgba8(best->first)});
    }
    // Same place in the node: offset is counted in voxels, which are twice as big now.
    n.offset = n.offset * 0.5f;
  }
  return out;
}

// One pose per node, in node order, with the same values node_matrices falls back on.
std::vector<NodePose> rest_pose(const VoxelModel& model) {
  std::vector<NodePose> pose;
  pose.reserve(model.nodes.size());
  for (const VoxelNode& n : model.nodes) pose.push_back({n.pivot, n.rotation, n.scale});
  return pose;
}

// Needs each parent's index to be lower than its child's, as read_node ensures; otherwise a child
// would use a parent matrix not yet computed. A pose list that is too short is fine, since the
// remaining nodes take their rest values, and extra entries are ignored.
std::vector<Mat4> node_matrices(const VoxelModel& model, const std::vector<NodePose>& pose) {
  std::vector<Mat4> out(model.nodes.size());
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    const NodePose& p = i < pose.size()
                            ? pose[i]
                            : NodePose{model.nodes[i].pivot, model.nodes[i].rotation, model.nodes[i].scale};
    Mat4 local = Mat4::trs(p.position, p.rotation, p.scale);
    int parent = model.nodes[i].parent;
    // The parent's matrix already includes its own ancestors, so one multiplication covers the
    // whole chain.
    out[i] = parent >= 0 ? out[size_t(parent)] * local : local;
  }
  return out;
}

}  // namespace engine
