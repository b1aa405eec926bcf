/*
 * Reads voxel models from JSON and turns them into what rendering needs: a mesh per node, a
 * coarser copy, and a matrix per node. Reading goes through the parse_voxel_model that returns a
 * LoadResult; the file readers and the bool forms only feed it or repackage its result. Inside it,
 * helpers report bad input by throwing ParseError, which is caught there and becomes a LoadError
 * naming the place. Nodes are stored in file order with each parent ahead of its children, and
 * node_matrices depends on that order. Baking works on one node at a time, in the node's own
 * space, so poses can change without a new mesh.
 */
#include "engine/render/voxel_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>

#include "engine/assets/file_text.h"
#include "engine/assets/json_file.h"

namespace engine {

using json = nlohmann::json;

// Linear search that gives the first match, or -1. During parsing the model holds only the nodes
// read so far, so the same call detects duplicate names and resolves parents.
int VoxelModel::find_node(std::string_view name) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return int(i);
  return -1;
}

namespace {

// Parse failures carry the place; the outer function adds the file name.
struct ParseError {
  // The place is a path into the JSON, such as nodes[2].boxes[0] or nodes[0].slices[1][2].
  std::string place, what;
};

// Being noreturn lets functions such as parse_color end on a call to this without returning a
// value.
[[noreturn]] void fail(std::string place, std::string what) { throw ParseError{std::move(place), std::move(what)}; }

// What one model may cost: far above the game's models (under a thousand voxels
// each), low enough that baking the largest takes well under a second.
constexpr long kMaxVoxels = kMaxModelVoxels;
constexpr long kMaxPaint = kMaxModelPaintedCells;
constexpr int kMaxCoordinate = kMaxModelCoordinate;

// Counts the cells a model paints (overpainting included) and the voxels it ends
// up with, refusing the file as soon as either passes its limit.
struct Budget {
  // Writes are counted here, distinct cells in voxels: two boxes of 8 cells in the same place add
  // 16 to painted but 8 to voxels. One Budget serves all nodes of a model, so the limits hold for
  // the whole file.
  long painted = 0;
  long voxels = 0;
  // Must be called before the cells are written: for a fill or a box it is what stops a huge
  // volume before its loops start allocating map entries.
  void paint(long cells, const std::string& place) {
    painted += cells;
    if (cells > kMaxPaint || painted > kMaxPaint)
      fail(place, "the model paints more than " + std::to_string(kMaxPaint) + " cells (the limit)");
  }
};

// Narrows only after the range check, because converting a double outside float's range is
// undefined. The negated comparison also refuses NaN, which a plain "greater than" test would let
// through.
float finite_float(const json& j, const std::string& place) {
  double d = j.get<double>();
  if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) fail(place, "a number beyond the range of a float");
  return static_cast<float>(d);
}

// A whole voxel coordinate within the grid's limits.
int coordinate(const json& j, const std::string& place) {
  if (!j.is_number_integer()) fail(place, "expected whole numbers");
  // Unsigned values are compared as unsigned first: one above the int64 range would wrap if read
  // as signed and could pass as a small or negative number. After this check the value fits an
  // int.
  if (j.is_number_unsigned() ? j.get<std::uint64_t>() > std::uint64_t(kMaxCoordinate)
                             : (j.get<std::int64_t>() < -kMaxCoordinate || j.get<std::int64_t>() > kMaxCoordinate))
    fail(place, "voxel coordinates run from " + std::to_string(-kMaxCoordinate) + " to " + std::to_string(kMaxCoordinate));
  return int(j.get<std::int64_t>());
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Color parse_color(const json& j, const std::string& place) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // The two accepted lengths are odd, '#' plus whole pairs of digits, so the loop below can read
    // two digits at each step without running past the end.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      int ch[4] = {0, 0, 0, 255};
      bool ok = true;
      // For "#ff8000", i = 0, 2, 4 gives ch = 255, 128, 0, and alpha keeps its preset 255. A
      // nine-character string adds i = 6, which fills ch[3].
      for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hex_digit(s[i + 1]), lo = hex_digit(s[i + 2]);
        if (hi < 0 || lo < 0) { ok = false; break; }
        ch[i / 2] = hi * 16 + lo;
      }
      if (ok) return Color::rgba8(ch[0], ch[1], ch[2], ch[3]);
    }
    fail(place, "bad colour \"" + s + "\" (expected #rrggbb or #rrggbbaa)");
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha is preset to 1, so a three-number array is opaque.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) fail(place, "colour channels must be numbers");
      c[i] = finite_float(j[i], place);
      if (c[i] < 0 || c[i] > 1) fail(place, "colour channels run from 0 to 1");
    }
    return {c[0], c[1], c[2], c[3]};
  }
  fail(place, "bad colour (expected \"#rrggbb\" or [r, g, b])");
}

Vec3 parse_vec3(const json& j, const std::string& place) {
  if (!j.is_array() || j.size() != 3) fail(place, "expected [x, y, z]");
  float v[3];
  for (int i = 0; i < 3; ++i) {
    if (!j[i].is_number()) fail(place, "expected numbers in [x, y, z]");
    v[i] = finite_float(j[i], place);
  }
  return {v[0], v[1], v[2]};
}

// Refuses unknown keys, so a misspelt optional key is an error instead of being silently ignored.
// A key newly read by a parser must also be added to its list here. An empty place means the top
// level and leaves out the leading dot.
void check_keys(const json& obj, std::initializer_list<const char*> allowed, const std::string& place) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
    if (!known) fail(place.empty() ? it.key() : place + "." + it.key(), "unknown key");
  }
}

using Cell = std::tuple<int, int, int>;
using Palette = std::map<char, Color>;

Color palette_color(const Palette& palette, char key, const std::string& place) {
  auto it = palette.find(key);
  if (it == palette.end()) fail(place, std::string("palette has no key '") + key + "'");
  return it->second;
}

// Builds one node from its JSON. The model passed in must hold exactly the nodes listed earlier,
// since names and parents are checked against it.
VoxelNode parse_node(const json& j, const std::string& place, const Palette& palette, const VoxelModel& model,
                     Budget& budget) {
  if (!j.is_object()) fail(place, "a node must be an object");
  check_keys(j, {"name", "parent", "pivot", "rotation", "scale", "offset", "slices", "voxels", "size", "fill", "boxes"},
             place);
  VoxelNode n;
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    fail(place + ".name", "every node needs a name");
  n.name = j["name"].get<std::string>();
  if (model.find_node(n.name) >= 0) fail(place + ".name", "duplicate node \"" + n.name + "\"");
  // A null parent counts the same as no parent key.
  if (j.contains("parent") && !j["parent"].is_null()) {
    if (!j["parent"].is_string()) fail(place + ".parent", "expected a node name");
    // Since only earlier nodes can be found, a parent's index is below its child's, which also
    // rules out cycles and a node being its own parent.
    n.parent = model.find_node(j["parent"].get<std::string>());
    if (n.parent < 0)
      fail(place + ".parent", "no node \"" + j["parent"].get<std::string>() + "\" listed before this one");
  }
  if (j.contains("pivot")) n.pivot = parse_vec3(j["pivot"], place + ".pivot");
  if (j.contains("rotation")) n.rotation = Quat::euler(parse_vec3(j["rotation"], place + ".rotation"));
  if (j.contains("scale")) n.scale = parse_vec3(j["scale"], place + ".scale");
  if (j.contains("offset")) n.offset = parse_vec3(j["offset"], place + ".offset");

  // The four ways to give voxels all write into this map, in the fixed order fill, boxes, slices,
  // voxels, whatever the key order in the JSON. A later write replaces the colour of an earlier
  // one, so single voxels can touch up a filled block.
  std::map<Cell, Color> cells;
  if (j.contains("size") != j.contains("fill")) fail(place, "\"size\" and \"fill\" go together");
  if (j.contains("size")) {
    const json& size = j["size"];
    if (!size.is_array() || size.size() != 3) fail(place + ".size", "expected [x, y, z]");
    int sz3[3];
    for (std::size_t k = 0; k < 3; ++k) {
      sz3[k] = coordinate(size[k], place + ".size");
      // Zero is allowed and paints nothing, though the fill key must still be in the palette.
      if (sz3[k] < 0) fail(place + ".size", "expected whole, non-negative voxel counts");
    }
    int sx = sz3[0], sy = sz3[1], sz = sz3[2];
    budget.paint(long(sx) * long(sy) * long(sz), place + ".size");
    const json& f = j["fill"];
    if (!f.is_string() || f.get<std::string>().size() != 1) fail(place + ".fill", "expected one palette key");
    Color c = palette_color(palette, f.get<std::string>()[0], place + ".fill");
    for (int x = 0; x < sx; ++x)
      for (int y = 0; y < sy; ++y)
        for (int z = 0; z < sz; ++z) cells[{x, y, z}] = c;
  }
  if (j.contains("boxes")) {
    const json& bs = j["boxes"];
    if (!bs.is_array()) fail(place + ".boxes", "expected a list of [x0, y0, z0, x1, y1, z1, \"key\"]");
    for (size_t i = 0; i < bs.size(); ++i) {
      std::string bp = place + ".boxes[" + std::to_string(i) + "]";
      const json& b = bs[i];
      bool ok = b.is_array() && b.size() == 7 && b[6].is_string() && b[6].get<std::string>().size() == 1;
      // Testing ok first keeps b[k] from being indexed when b is not a seven-element array.
      for (size_t k = 0; ok && k < 6; ++k) ok = b[k].is_number_integer();
      if (!ok) fail(bp, "expected [x0, y0, z0, x1, y1, z1, \"key\"] with whole numbers");
      int c[6];
      for (size_t k = 0; k < 6; ++k) c[k] = coordinate(b[k], bp);
      long count = 1;
      for (int k = 0; k < 3; ++k) {
        // Corners may come in either order and both are included: x from 2 to 0 becomes 0 to 2,
        // which counts 3 cells.
        if (c[k + 3] < c[k]) std::swap(c[k], c[k + 3]);
        count *= long(c[k + 3] - c[k] + 1);
      }
      budget.paint(count, bp);
      Color col = palette_color(palette, b[6].get<std::string>()[0], bp);
      for (int x = c[0]; x <= c[3]; ++x)
        for (int y = c[1]; y <= c[4]; ++y)
          for (int z = c[2]; z <= c[5]; ++z) cells[{x, y, z}] = col;
    }
  }
  if (j.contains("slices")) {
    const json& slices = j["slices"];
    std::string sp = place + ".slices";
    if (!slices.is_array()) fail(sp, "expected a list of slices");
    // The slice index is z, the character's column is x, and rows run from the top down.
    for (size_t z = 0; z < slices.size(); ++z) {
      const json& rows = slices[z];
      std::string zp = sp + "[" + std::to_string(z) + "]";
      if (!rows.is_array()) fail(zp, "a slice is a list of row strings");
      // The highest y is the row count less one, so one row more than the largest coordinate still
      // fits.
      if (z > size_t(kMaxCoordinate) || rows.size() > size_t(kMaxCoordinate) + 1)
        fail(zp, "voxel coordinates run up to " + std::to_string(kMaxCoordinate));
      for (size_t r = 0; r < rows.size(); ++r) {
        std::string rp = zp + "[" + std::to_string(r) + "]";
        if (!rows[r].is_string()) fail(rp, "a row must be a string");
        const std::string row = rows[r].get<std::string>();
        for (size_t c = 0; c < row.size(); ++c) {
          char k = row[c];
          // Blanks leave a cell as it was; they do not clear what a fill or box painted there. As
          // they are skipped before the column check, blanks past the limit are accepted.
          if (k == ' ' || k == '.') continue;
          if (c > size_t(kMaxCoordinate)) fail(rp, "voxel coordinates run up to " + std::to_string(kMaxCoordinate));
          budget.paint(1, rp);
          Color col = palette_color(palette, k, rp + " column " + std::to_string(c));
          // The first row is the highest: with 3 rows, r = 0 lands on y = 2 and r = 2 on y = 0.
          cells[{int(c), int(rows.size() - 1 - r), int(z)}] = col;
        }
      }
    }
  }
  if (j.contains("voxels")) {
    const json& vs = j["voxels"];
    if (!vs.is_array()) fail(place + ".voxels", "expected a list of [x, y, z, \"key\"]");
    for (size_t i = 0; i < vs.size(); ++i) {
      std::string vp = place + ".voxels[" + std::to_string(i) + "]";
      const json& v = vs[i];
      if (!v.is_array() || v.size() != 4 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
          !v[2].is_number_integer() || !v[3].is_string() || v[3].get<std::string>().size() != 1)
        fail(vp, "expected [x, y, z, \"key\"] with whole numbers");
      budget.paint(1, vp);
      cells[{coordinate(v[0], vp), coordinate(v[1], vp), coordinate(v[2], vp)}] =
          palette_color(palette, v[3].get<std::string>()[0], vp);
    }
  }
  // The map holds each cell once, so overpainted cells count as one voxel here.
  budget.voxels += long(cells.size());
  if (budget.voxels > kMaxVoxels)
    fail(place, "the model has more than " + std::to_string(kMaxVoxels) + " voxels (the limit)");
  // Voxels come out sorted by x, then y, then z, with no duplicate cells, so their order does not
  // depend on how the file painted them.
  for (auto& [cell, color] : cells) n.voxels.push_back({std::get<0>(cell), std::get<1>(cell), std::get<2>(cell), color});
  return n;
}

}  // namespace

LoadResult<VoxelModel> parse_voxel_model(std::string_view text, const std::string& file) {
  auto parsed = parse_json_text(text, file);
  if (!parsed) return parsed.error();
  const json& root = parsed.value();
  try {
    if (!root.is_object()) fail("(top)", "a model is a JSON object");
    check_keys(root, {"voxel_size", "palette", "nodes"}, "");
    VoxelModel model;
    if (root.contains("voxel_size")) {
      const json& vs = root["voxel_size"];
      // Written as a negated range so that anything failing either comparison is refused, zero and
      // negative sizes included.
      if (!vs.is_number() || !(vs.get<double>() > 0 && vs.get<double>() <= 100))
        fail("voxel_size", "expected a number above 0 and at most 100");
      model.voxel_size = vs.get<float>();
    }
    Palette palette;
    if (root.contains("palette")) {
      const json& p = root["palette"];
      if (!p.is_object()) fail("palette", "expected an object of one-character keys");
      for (auto it = p.begin(); it != p.end(); ++it) {
        const std::string& k = it.key();
        // Space and '.' are excluded because slices use them for empty cells. The range test also
        // refuses bytes outside ASCII, whether char is signed or not.
        if (k.size() != 1 || k[0] == ' ' || k[0] == '.' || k[0] < 33 || k[0] > 126)
          fail("palette." + k, "keys are single printable characters other than space and '.'");
        palette[k[0]] = parse_color(it.value(), "palette." + k);
      }
    }
    if (!root.contains("nodes") || !root["nodes"].is_array() || root["nodes"].empty())
      fail("nodes", "a model needs a list of at least one node");
    const json& nodes = root["nodes"];
    Budget budget;
    // parse_node finishes before push_back adds its result, so a node never sees itself in the
    // model.
    for (size_t i = 0; i < nodes.size(); ++i)
      model.nodes.push_back(parse_node(nodes[i], "nodes[" + std::to_string(i) + "]", palette, model, budget));
    return model;
  } catch (const ParseError& e) {
    return LoadError{"bad_value", file, e.place, e.what, ""};
  }
}

LoadResult<VoxelModel> read_voxel_model(const std::string& path) {
  FileText f = read_file_text(path);
  // A missing file gets its own error code, so callers can tell it from one that exists but cannot
  // be read.
  if (!f.ok())
    return f.failure == FileText::Failure::Missing
               ? LoadError{"missing_file", path, "", "cannot read the file", ""}
               : LoadError{"unreadable_file", path, "", "cannot read the file: " + f.message, ""};
  return parse_voxel_model(f.text, path);
}

// Writes out only on success and error only on failure; the other one is left untouched.
bool parse_voxel_model(std::string_view text, const std::string& file, VoxelModel& out, std::string& error) {
  auto r = parse_voxel_model(text, file);
  if (!r) {
    error = r.error().text();
    return false;
  }
  out = std::move(r.value());
  return true;
}

// Messages carry file_label in place of the path that was opened.
bool load_voxel_model(const std::string& path, const std::string& file_label, VoxelModel& out, std::string& error) {
  FileText f = read_file_text(path);
  if (!f.ok()) {
    error = escape_controls(file_label + ": cannot read the file: " + f.message);
    return false;
  }
  return parse_voxel_model(f.text, file_label, out, error);
}

// Makes quads for the faces of one node that no voxel of the same node covers, merging alike ones.
// node_index must be a valid index. Voxels of other nodes are not considered, since nodes can move
// against each other.
MeshData bake_voxel_node(const VoxelModel& model, int node_index) {
  MeshData m;
  const VoxelNode& node = model.nodes[size_t(node_index)];
  std::map<Cell, const Voxel*> grid;
  for (const Voxel& v : node.voxels) grid[{v.x, v.y, v.z}] = &v;
  auto filled = [&](int x, int y, int z) { return grid.count({x, y, z}) != 0; };

  const float s = model.voxel_size;
  struct Face { int n[3], u[3], v[3]; };
  // cross(u, v) == n for each face, so corners wind outward (see mesh_data.h).
  static const Face faces[6] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  // Occlusion by the two side neighbours and the corner neighbour in the layer the
  // face looks into: the classic voxel corner darkening.
  static const float ao_level[4] = {0.52f, 0.68f, 0.84f, 1.0f};
  // Same corner order as ao and corner below; the three must change together.
  const int signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  auto dot3 = [](const int a[3], int x, int y, int z) { return a[0] * x + a[1] * y + a[2] * z; };

  // An exposed face: where it lies (its plane along n and its cell in the plane)
  // and what it looks like (colour and corner shading).
  struct Exposed {
    // Packed colour, so faces are compared and merged by exact integer equality.
    uint32_t color;
    int ao[4];
    // Corners 0..3 are (-u,-v), (+u,-v), (+u,+v), (-u,+v): shading that does not
    // change along an axis survives stretching the face along it.
    bool flat_along_u() const { return ao[0] == ao[1] && ao[3] == ao[2]; }
    // Corner values 3, 3, 1, 1 are flat along u but not along v, so such faces can join into a
    // strip along u only.
    bool flat_along_v() const { return ao[0] == ao[3] && ao[1] == ao[2]; }
    bool same(const Exposed& o) const {
      return color == o.color && ao[0] == o.ao[0] && ao[1] == o.ao[1] && ao[2] == o.ao[2] && ao[3] == o.ao[3];
    }
  };
  for (const Face& f : faces) {
    // plane -> (a, b) in the plane -> face; ordered so merging walks rows.
    std::map<int, std::map<std::pair<int, int>, Exposed>> planes;
    for (const Voxel& vx : node.voxels) {
      int nx = vx.x + f.n[0], ny = vx.y + f.n[1], nz = vx.z + f.n[2];
      // A covered face cannot be seen, so it yields no geometry.
      if (filled(nx, ny, nz)) continue;
      Exposed e{};
      Color c = vx.color;
      c.a = 1;  // voxels are opaque; the renderer's colour fades a model
      e.color = pack_rgba8(c);
      for (int i = 0; i < 4; ++i) {
        int su = signs[i][0], sv = signs[i][1];
        bool side1 = filled(nx + su * f.u[0], ny + su * f.u[1], nz + su * f.u[2]);
        bool side2 = filled(nx + sv * f.v[0], ny + sv * f.v[1], nz + sv * f.v[2]);
        bool diag = filled(nx + su * f.u[0] + sv * f.v[0], ny + su * f.u[1] + sv * f.v[1],
                           nz + su * f.u[2] + sv * f.v[2]);
        // Two filled sides close the corner off, so it is darkest whatever the diagonal holds.
        // Otherwise each filled neighbour costs one level: one side plus the diagonal gives 1,
        // which is 0.68 in ao_level.
        e.ao[i] = side1 && side2 ? 0 : 3 - (int(side1) + int(side2) + int(diag));
      }
      // The plane is the voxel's coordinate along n, negated for the negative directions: a voxel
      // at x = 3 has plane -3 for its -x face. Cells are keyed (v, u), so the map is walked row by
      // row along u.
      planes[dot3(f.n, vx.x, vx.y, vx.z)][{dot3(f.v, vx.x, vx.y, vx.z), dot3(f.u, vx.x, vx.y, vx.z)}] = e;
    }
    Vec3 n{float(f.n[0]), float(f.n[1]), float(f.n[2])};
    Vec3 u{float(f.u[0]), float(f.u[1]), float(f.u[2])};
    Vec3 v{float(f.v[0]), float(f.v[1]), float(f.v[2])};
    // Plain references, not structured bindings: clang 14 cannot capture those.
    for (auto& plane_cells : planes) {
      const int plane = plane_cells.first;
      auto& cells = plane_cells.second;
      std::map<std::pair<int, int>, bool> used;
      for (auto& key_face : cells) {
        const std::pair<int, int>& key = key_face.first;
        const Exposed& e = key_face.second;
        // Already part of an earlier rectangle; without this its area would be drawn twice.
        if (used[key]) continue;
        int b0 = key.first, a0 = key.second;
        // Alike faces merge into rectangles (greedy: along u, then whole rows
        // along v), along an axis only where their corner shading is constant on
        // it, so the merged face shades exactly as its parts did.
        int w = 1, h = 1;
        // Named copies of the bindings: lambdas may not capture structured bindings everywhere yet.
        auto& row = cells;
        const auto& face = e;
        // Takes (u, v) but looks up (v, u), matching the map's key. A cell matches only if it is
        // exposed in this plane, not yet used and equal in colour and corners.
        auto same_at = [&](int a, int b) {
          auto it = row.find({b, a});
          return it != row.end() && !used[{b, a}] && it->second.same(face);
        };
        if (e.flat_along_u())
          while (same_at(a0 + w, b0)) ++w;
        // Height grows only by complete rows of width w, so the result stays a rectangle. The top
        // of a one-colour slab of 4 x 1 x 3 voxels becomes one quad: u is z and v is x there,
        // giving w = 3 and h = 4.
        if (e.flat_along_v()) {
          for (;;) {
            // This flag hides the map reference of the same name inside the loop; same_at still
            // uses the map, which it captured earlier.
            bool row = true;
            for (int a = a0; a < a0 + w && row; ++a) row = same_at(a, b0 + h);
            if (!row) break;
            ++h;
          }
        }
        for (int b = b0; b < b0 + h; ++b)
          for (int a = a0; a < a0 + w; ++a) used[{b, a}] = true;
        // The corner of cell (a0, b0) where -u and -v meet, on the face's plane.
        Vec3 cell = n * float(plane) + u * float(a0) + v * float(b0);
        // A voxel fills the unit cube from its coordinate up to the next one, so its centre is
        // half a voxel further on each axis. Multiplying n by plane restores the sign: -1 times -3
        // is x = 3 again.
        Vec3 centre = cell + Vec3{0.5f, 0.5f, 0.5f};
        Vec3 p0 = centre + n * 0.5f - u * 0.5f - v * 0.5f;
        // For the +x face of voxel (0, 0, 0) with w = 2 and h = 1, the corners are (1,0,0),
        // (1,2,0), (1,2,1) and (1,0,1), before offset and scale.
        Vec3 corner[4] = {p0, p0 + u * float(w), p0 + u * float(w) + v * float(h), p0 + v * float(h)};
        // The offset is counted in voxels, so it is added before scaling by the voxel size.
        for (Vec3& c : corner) c = (c + node.offset) * s;
        float ao[4];
        // The first face's corners serve the whole rectangle, because merging required equal
        // values that do not vary along the stretched axis.
        for (int i = 0; i < 4; ++i) ao[i] = ao_level[e.ao[i]];
        m.add_quad(corner[0], corner[1], corner[2], corner[3], n, e.color, 0.2f, ao, float(w), float(h));
      }
    }
  }
  m.compute_bounds();
  return m;
}

// Makes a coarser copy in which each block of 2 x 2 x 2 cells becomes one voxel of twice the size.
// One filled cell is enough to fill its block, so thin parts survive but can grow thicker.
VoxelModel half_resolution(const VoxelModel& model) {
  // The copy keeps names, parents, pivots, rotations and scales. Pivots need no halving: they are
  // used as node positions and are not multiplied by the voxel size.
  VoxelModel out = model;
  out.voxel_size = model.voxel_size * 2;
  // Plain division rounds toward zero and would put -1, 0 and 1 in one block. Here -1 and -2 give
  // -1, and -3 gives -2, so blocks are two cells wide on both sides of zero.
  auto half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };  // floor(v / 2)
  for (VoxelNode& n : out.nodes) {
    std::map<Cell, std::map<uint32_t, int>> blocks;  // block -> colour -> count
    for (const Voxel& v : n.voxels) ++blocks[{half(v.x), half(v.y), half(v.z)}][pack_rgba8(v.color)];
    n.voxels.clear();
    for (auto& [cell, colours] : blocks) {
      // The commonest colour wins; on a tie max_element keeps the first, which is the lowest
      // packed value, so the result is repeatable.
      auto best = std::max_element(colours.begin(), colours.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; });
      n.voxels.push_back({std::get<0>(cell), std::get<1>(cell), std::get<2>(cell), unpack_rgba8(best->first)});
    }
    // Same place in the node: offset is counted in voxels, which are twice as big now.
    n.offset = n.offset * 0.5f;
  }
  return out;
}

// One entry per node, in node order, as node_matrices expects. A caller can start from this and
// change single entries to animate.
std::vector<NodePose> rest_pose(const VoxelModel& model) {
  std::vector<NodePose> pose;
  pose.reserve(model.nodes.size());
  for (const VoxelNode& n : model.nodes) pose.push_back({n.pivot, n.rotation, n.scale});
  return pose;
}

// Gives each node's transform with those of its ancestors applied, in node order.
std::vector<Mat4> node_matrices(const VoxelModel& model, const std::vector<NodePose>& pose) {
  std::vector<Mat4> out(model.nodes.size());
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    // A pose shorter than the node list is accepted: the remaining nodes stay at rest.
    const NodePose& p = i < pose.size() ? pose[i] : NodePose{model.nodes[i].pivot, model.nodes[i].rotation, model.nodes[i].scale};
    Mat4 local = Mat4::trs(p.position, p.rotation, p.scale);
    int parent = model.nodes[i].parent;
    // One pass is enough because a parent's index is lower than its child's, so its matrix is
    // already complete. Reordering nodes would break this.
    out[i] = parent >= 0 ? out[size_t(parent)] * local : local;
  }
  return out;
}

}  // namespace engine
