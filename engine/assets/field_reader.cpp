/*
 * Matches a component's reflect() visits against a JSON object: next() finds the JSON value for
 * each visit, and a decoder or the RefResolver turns it into the caller's variable. A stack of
 * frames tracks which object or array is being read; the begin calls push a frame and the end
 * calls pop it, so they must be paired. A Skip frame stands in for a list or record that can't be
 * read, so reflect() runs on unchanged while its visits find nothing. Problems are kept in error_
 * instead of thrown, and finish() hands over the first one.
 */
#include "engine/assets/field_reader.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/json_file.h"
#include "engine/assets/value_codec.h"

namespace engine {
namespace {

// Edit distance, to suggest the field a typo meant.
std::size_t distance(const std::string& a, const std::string& b) {
  // One row of the edit-distance table is enough: before round i, row[j] is the cost of turning
  // the first i - 1 characters of a into the first j of b.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t up = row[j];
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                  std::tolower(static_cast<unsigned char>(b[j - 1]));
      // The three costs are dropping a character of a, inserting one of b, and replacing or
      // matching. "sped" against "speed" gives 1; case is ignored, so "Speed" against "speed"
      // gives 0.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

}  // namespace

JsonFieldReader::JsonFieldReader(const nlohmann::json& fields, std::string file, std::string pointer,
                                 std::string label, RefResolver& refs, std::vector<std::string> reserved)
    : file_(std::move(file)), label_(std::move(label)), refs_(refs), reserved_(std::move(reserved)) {
  // The bottom frame stays for the reader's whole life. If `fields` is not an object it is a Skip
  // frame, so every visit finds nothing and no error is raised here.
  stack_.push_back({fields.is_object() ? Frame::Object : Frame::Skip, &fields, std::move(pointer)});
}

void JsonFieldReader::fail(const std::string& pointer, Problem p) {
  if (!error_) error_ = LoadError{p.id, file_, pointer, std::move(p.message), ""};
}

void JsonFieldReader::fail(const std::string& pointer, LoadError e) {
  if (error_) return;
  if (e.file.empty()) {
    e.file = file_;
    e.place = pointer;
  } else {
    // The error already names its own file, so that place is kept and this field is appended.
    // Nested templates therefore build the chain from the inside out.
    e.used_at += " (used at " + file_ + ": " + pointer + ")";
  }
  error_ = std::move(e);
}

// Place borrows the frame's pointer string and the caller's name, so it must be spelled out before
// stack_ changes.
std::string JsonFieldReader::Place::str() const {
  if (!base) return {};
  return key ? pointer_child(*base, key) : pointer_child(*base, index);
}

const nlohmann::json* JsonFieldReader::next(const char* name, Place& pointer) {
  Frame& f = stack_.back();
  if (error_ || f.kind == Frame::Skip) return nullptr;
  if (name && f.kind == Frame::Object) {
    // Recorded before the lookup, so a field missing from the JSON can still be suggested for a
    // misspelled key.
    f.visited.emplace_back(name);
    auto it = f.node->find(name);
    if (it == f.node->end()) return nullptr;
    pointer = {&f.pointer, name, 0};
    return &*it;
  }
  if (!name && f.kind == Frame::Array) {
    // The cursor moves on with each unnamed visit, so elements must be visited in array order. A
    // visit past the end leaves its variable as it was.
    std::size_t i = f.next++;
    if (i >= f.node->size()) return nullptr;
    pointer = {&f.pointer, nullptr, i};
    return &(*f.node)[i];
  }
  return nullptr;  // a reflect() that mixes named and unnamed visits: nothing to read
}

template <class T, class Decode>
void JsonFieldReader::read(const char* name, T& v, Decode decode) {
  Place pointer;
  const nlohmann::json* j = next(name, pointer);
  // next() has to run before this test: even in a refs-only pass it must advance array cursors and
  // record visited names.
  if (!j || refs_only_) return;
  if (auto p = decode(*j, v)) fail(pointer.str(), std::move(*p));
}

void JsonFieldReader::value(const char* name, int& v) {
  read(name, v, [](const nlohmann::json& j, int& o) { return decode(j, o); });
}
void JsonFieldReader::value(const char* name, float& v) {
  read(name, v, [](const nlohmann::json& j, float& o) { return decode(j, o); });
}
void JsonFieldReader::value(const char* name, bool& v) {
  read(name, v, [](const nlohmann::json& j, bool& o) { return decode(j, o); });
}
void JsonFieldReader::value(const char* name, std::string& v) {
  read(name, v, [](const nlohmann::json& j, std::string& o) { return decode(j, o); });
}
void JsonFieldReader::value(const char* name, Vec2& v) {
  read(name, v, [](const nlohmann::json& j, Vec2& o) { return decode(j, o); });
}
void JsonFieldReader::value(const char* name, Vec3& v) {
  read(name, v, [](const nlohmann::json& j, Vec3& o) { return decode(j, o); });
}
void JsonFieldReader::value(const char* name, Quat& v) {
  read(name, v, [](const nlohmann::json& j, Quat& o) { return decode_euler(j, o); });
}
void JsonFieldReader::value(const char* name, Color& v) {
  read(name, v, [](const nlohmann::json& j, Color& o) { return decode(j, o); });
}
void JsonFieldReader::count(const char* name, int& v, int limit) {
  read(name, v, [limit](const nlohmann::json& j, int& o) -> std::optional<Problem> {
    if (auto p = decode(j, o)) return p;
    // The limit is inclusive: with a limit of 8, 8 passes and 9 is a "bad_value".
    if (o > limit)
      return Problem{"bad_value",
                     "must be at most " + std::to_string(limit) + " (the limit), got " + brief(j)};
    return std::nullopt;
  });
}

void JsonFieldReader::enum_value(const char* name, int& v, const char* const* names, std::size_t count) {
  read(name, v, [&](const nlohmann::json& j, int& o) { return decode_enum(j, o, names, count); });
}

namespace {
std::optional<Problem> expect_path(const nlohmann::json& j, const char* what) {
  if (j.is_string()) return std::nullopt;
  return Problem{"wrong_type", std::string("expected ") + what + " or null, got " + brief(j)};
}
}  // namespace

template <class Clear, class Resolve>
void JsonFieldReader::reference(const char* name, const char* what, bool handle, Clear clear,
                                Resolve resolve) {
  Place pointer;
  const nlohmann::json* j = next(name, pointer);
  // With `handle` false the field is left alone in a refs-only pass, so paths set by the full read
  // stay.
  if (!j || (!handle && refs_only_)) return;
  if (j->is_null()) {
    clear();
    return;
  }
  if (auto p = expect_path(*j, what)) return fail(pointer.str(), std::move(*p));
  if (std::optional<LoadError> e = resolve(j->get<std::string>())) fail(pointer.str(), std::move(*e));
}

void JsonFieldReader::value(const char* name, ObjectRef& v) {
  reference(
      name, "an object path", true, [&] { v = ObjectRef(); },
      [&](const std::string& path) { return refs_.object(path, v); });
}

void JsonFieldReader::value(const char* name, ComponentRefBase& v) {
  reference(
      name, "a component \"path#Type\"", true, [&] { (void)v.assign(nullptr); },
      [&](const std::string& path) { return refs_.component(path, v); });
}

void JsonFieldReader::value(const char* name, TemplateRef& v) {
  reference(
      name, "a template path", false, [&] { v.path.clear(); },
      [&](const std::string& path) { return refs_.template_ref(path, v); });
}

namespace {
// A sound or picture reference keeps its path once the asset is known to be there.
template <class Ref>
auto asset_path(RefResolver& refs, Ref& v, const char* kind) {
  // The lambda holds references to the resolver and to v, so it may only be used while the
  // visiting call is running. On an error v.path keeps its old value.
  return [&refs, &v, kind](const std::string& path) {
    std::optional<LoadError> e = refs.asset(path, kind);
    if (!e) v.path = path;
    return e;
  };
}
}  // namespace

void JsonFieldReader::value(const char* name, AudioClipRef& v) {
  reference(
      name, "a sound path", false, [&] { v.path.clear(); }, asset_path(refs_, v, "sound"));
}

void JsonFieldReader::value(const char* name, SpriteRef& v) {
  reference(
      name, "a picture path", false, [&] { v.path.clear(); }, asset_path(refs_, v, "picture"));
}

std::size_t JsonFieldReader::begin_list(const char* name, std::size_t current_size) {
  Place pointer;
  const nlohmann::json* j = next(name, pointer);
  if (j && !j->is_array()) {
    fail(pointer.str(), Problem{"wrong_type", "expected an array, got " + brief(*j)});
    j = nullptr;
  }
  if (!j) {
    // Returning the current size lets the caller loop over its existing elements, which keep their
    // values because a Skip frame yields nothing. A frame is pushed on this path too, so that
    // end_list() has one to pop.
    stack_.push_back({Frame::Skip, nullptr, {}});
    return current_size;
  }
  // pointer.str() is evaluated before the push, which may move the frames that the Place points
  // into.
  stack_.push_back({Frame::Array, j, pointer.str()});
  return j->size();
}

std::size_t JsonFieldReader::begin_counted_list(const char* name, std::size_t current_size,
                                                std::size_t limit) {
  std::size_t size = begin_list(name, current_size);
  const Frame& f = stack_.back();
  if (f.kind == Frame::Array && size > limit) {
    fail(f.pointer, Problem{"bad_value", "holds " + std::to_string(size) + " entries, more than " +
                                             std::to_string(limit) + " (the limit)"});
    // The frame stays for end_list() but stops yielding elements, and the caller gets its old size
    // back instead of the oversized one. With a limit of 4, an array of 5 entries ends up here.
    stack_.back().kind = Frame::Skip;
    return current_size;
  }
  return size;
}

void JsonFieldReader::end_list() {
  // The bottom frame is never popped, since next() and finish() rely on it.
  if (stack_.size() > 1) stack_.pop_back();
}

void JsonFieldReader::begin_record(const char* name) {
  Place pointer;
  const nlohmann::json* j = next(name, pointer);
  if (j && !j->is_object()) {
    fail(pointer.str(), Problem{"wrong_type", "expected an object, got " + brief(*j)});
    j = nullptr;
  }
  if (!j) {
    stack_.push_back({Frame::Skip, nullptr, {}});
    return;
  }
  stack_.push_back({Frame::Object, j, pointer.str()});
}

void JsonFieldReader::end_record() {
  if (stack_.size() <= 1) return;
  // Nested records have no reserved keys, so "type" inside one is unknown unless reflect() visits
  // it. The check needs the frame's visited names and so comes before the pop.
  check_unknown(stack_.back(), {});
  stack_.pop_back();
}

void JsonFieldReader::check_unknown(const Frame& f, const std::vector<std::string>& reserved) {
  if (error_ || f.kind != Frame::Object) return;
  for (auto it = f.node->begin(); it != f.node->end(); ++it) {
    const std::string& key = it.key();
    auto known = [&](const std::vector<std::string>& names) {
      return std::find(names.begin(), names.end(), key) != names.end();
    };
    if (known(f.visited) || known(reserved)) continue;
    std::string message = "unknown field \"" + key + "\" of " + label_;
    std::string best;
    // Only names fewer than 3 edits away are suggested, and on a tie the one visited first wins.
    std::size_t best_distance = 3;
    for (const auto& n : f.visited)
      if (std::size_t d = distance(key, n); d < best_distance) {
        best = n;
        best_distance = d;
      }
    if (!best.empty()) message += " (did you mean \"" + best + "\"?)";
    fail(pointer_child(f.pointer, key), Problem{"unknown_field", message});
    return;
  }
}

LoadStatus JsonFieldReader::finish() {
  // Top-level keys are checked only once every list and record has been closed. An earlier error
  // makes the check return at once, so it is reported unchanged.
  if (stack_.size() == 1) check_unknown(stack_.front(), reserved_);
  if (error_) return *error_;
  return {};
}

}  // namespace engine
