/*
 * Writes the fields that a reflect() call visits into a JSON tree. Each value() overload turns its
 * type into JSON and hands it to put(), which adds it to the container on top of the stack. Lists
 * and records push the container they have just added and pop it at their end, so begin and end
 * calls must pair up. The JSON given to the constructor is written in place and must outlive the
 * writer.
 */
#include "engine/assets/field_writer.h"

#include "engine/assets/value_codec.h"
#include "platform/component.h"

namespace engine {
namespace {
nlohmann::ordered_json path_or_null(const std::string& path) {
  if (path.empty()) return nullptr;
  return path;
}
}  // namespace

JsonFieldWriter::JsonFieldWriter(nlohmann::ordered_json& out) {
  // Keys already in an object are kept; anything else, such as a fresh null value, is replaced by
  // an empty object.
  if (!out.is_object()) out = nlohmann::ordered_json::object();
  stack_.push_back(&out);
}

// Adds to the open container and returns the stored value, so that a list or record can be filled
// in afterwards. In an array the name is ignored; in an object a repeated name overwrites the
// earlier value.
nlohmann::ordered_json& JsonFieldWriter::put(const char* name, nlohmann::ordered_json v) {
  nlohmann::ordered_json& top = *stack_.back();
  if (top.is_array()) {
    top.push_back(std::move(v));
    return top.back();
  }
  // A nameless value outside a list (a faulty reflect()) still shows up.
  nlohmann::ordered_json& slot = top[name ? name : "?"];
  slot = std::move(v);
  return slot;
}

void JsonFieldWriter::value(const char* name, int& v) { put(name, v); }
void JsonFieldWriter::value(const char* name, float& v) { put(name, encode(v)); }
void JsonFieldWriter::value(const char* name, bool& v) { put(name, v); }
void JsonFieldWriter::value(const char* name, std::string& v) { put(name, v); }
void JsonFieldWriter::value(const char* name, Vec2& v) { put(name, encode(v)); }
void JsonFieldWriter::value(const char* name, Vec3& v) { put(name, encode(v)); }
void JsonFieldWriter::value(const char* name, Quat& v) { put(name, encode_euler(v)); }
void JsonFieldWriter::value(const char* name, Color& v) { put(name, encode(v)); }

// A reference whose get() gives no object is written as null.
void JsonFieldWriter::value(const char* name, ObjectRef& v) {
  GameObject* o = v.get();
  put(name, o ? nlohmann::ordered_json(o->path()) : nlohmann::ordered_json(nullptr));
}

void JsonFieldWriter::value(const char* name, ComponentRefBase& v) {
  Component* c = v.get_base();
  if (!c) {
    put(name, nullptr);
    return;
  }
  put(name, c->game_object().path() + "#" + c->type_name());
}

void JsonFieldWriter::value(const char* name, TemplateRef& v) { put(name, path_or_null(v.path)); }
void JsonFieldWriter::value(const char* name, AudioClipRef& v) { put(name, path_or_null(v.path)); }
void JsonFieldWriter::value(const char* name, SpriteRef& v) { put(name, path_or_null(v.path)); }

void JsonFieldWriter::enum_value(const char* name, int& v, const char* const* names, std::size_t count) {
  // A number without a name is shown as it is: with three names, 2 gives the third name, while 3
  // and -1 stay numbers.
  if (v >= 0 && static_cast<std::size_t>(v) < count)
    put(name, names[v]);
  else
    put(name, v);
}

std::size_t JsonFieldWriter::begin_list(const char* name, std::size_t current_size) {
  // The stack points into the tree, and adding to a container may move its elements. That is fine
  // because only the top container grows, and its children have been popped by then.
  stack_.push_back(&put(name, nlohmann::ordered_json::array()));
  return current_size;
}

void JsonFieldWriter::end_list() {
  // The root stays on the stack, as put() needs a container to write to.
  if (stack_.size() > 1) stack_.pop_back();
}

void JsonFieldWriter::begin_record(const char* name) {
  stack_.push_back(&put(name, nlohmann::ordered_json::object()));
}

void JsonFieldWriter::end_record() {
  if (stack_.size() > 1) stack_.pop_back();
}

}  // namespace engine
