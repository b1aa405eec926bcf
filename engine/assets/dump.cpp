/*
 * Turns the live state of a world into ordered JSON, whose keys come out in the order they are
 * assigned here. dump() gathers the clock, the statics, the settings, the log and the camera, and
 * passes each object a selector picks to dump_object(), which has the components write their own
 * fields through reflect(). dump_json() turns that tree into text. The settings come through a
 * callback kept for the whole process, so it has to be installed before the first dump that should
 * show them.
 */
#include "engine/assets/dump.h"

#include <algorithm>

#include "engine/assets/field_writer.h"
#include "engine/assets/value_codec.h"
#include "engine/core/log_buffer.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// A static inside a function is built on first use, so a source can be installed even from another
// file's start-up code.
std::function<nlohmann::ordered_json()>& settings_source() {
  static std::function<nlohmann::ordered_json()> source;
  return source;
}

nlohmann::ordered_json static_json(const StaticValue& v) {
  return std::visit(
      [](const auto& x) -> nlohmann::ordered_json {
        using T = std::decay_t<decltype(x)>;
        // Floats and vectors go through encode(), as dump_object()'s positions do; the other kinds
        // convert to JSON directly.
        if constexpr (std::is_same_v<T, float>)
          return encode(x);
        else if constexpr (std::is_same_v<T, Vec3>)
          return encode(x);
        else
          return x;
      },
      v);
}

}  // namespace

void set_dump_settings_source(std::function<nlohmann::ordered_json()> source) {
  settings_source() = std::move(source);
}

// The forms are tried in order and the first two decide alone: an object named "tag:x" can't be
// picked by that name. "Star*" compares the first 4 characters, and "*" leaves an empty prefix,
// which fits every name.
bool dump_selects(const GameObject& object, const std::string& selector) {
  if (selector.starts_with("tag:")) return object.tag() == std::string_view(selector).substr(4);
  if (!selector.empty() && selector.back() == '*')
    return object.name().starts_with(std::string_view(selector).substr(0, selector.size() - 1));
  if (object.name() == selector) return true;
  return selector.starts_with("/") && object.path() == selector;
}

nlohmann::ordered_json dump_object(GameObject& object) {
  nlohmann::ordered_json o;
  o["name"] = object.name();
  o["tag"] = object.tag();
  o["path"] = object.path();
  o["active"] = object.active_in_hierarchy();
  const Transform& t = object.transform();
  o["position"] = encode(t.position());
  o["rotation"] = encode_euler(t.rotation());
  o["scale"] = encode(t.local_scale());
  // Where it is drawn in this frame, when that is not where the rules put it
  // (between two physics steps, or sliding after a move made at once).
  if (World* w = World::current()) {
    // Taken from the current world, as no world is passed in; without one the drawn pose is left
    // out.
    const DrawnPose drawn = w->drawn_motion().drawn_world(t);
    if (!(drawn.position == t.position()) || !(drawn.rotation == t.rotation())) {
      o["drawnPosition"] = encode(drawn.position);
      o["drawnRotation"] = encode_euler(drawn.rotation);
    }
  }
  nlohmann::ordered_json components = nlohmann::ordered_json::object();
  for (const auto& c : object.components()) {
    std::string key = c->type_name();
    // The suffix is added to the bare type name, so a third "Box" finds "Box" and "Box#2" taken
    // and becomes "Box#3", not "Box#2#3".
    for (int n = 2; components.contains(key); ++n)
      key = std::string(c->type_name()) + "#" + std::to_string(n);
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    JsonFieldWriter writer(fields);
    c->reflect(writer);
    // Set after reflect(), so it wins over a reflected field of the same name.
    fields["enabled"] = c->enabled();
    components[key] = std::move(fields);
  }
  o["components"] = std::move(components);
  return o;
}

nlohmann::ordered_json dump(World& world, const std::vector<std::string>& selectors) {
  nlohmann::ordered_json d;
  const Clock& clock = world.clock();
  d["frame"] = clock.frame_count;
  d["time"] = clock.time;
  d["timeScale"] = encode(clock.time_scale);
  d["scene"] = world.scene_name();
  nlohmann::ordered_json statics = nlohmann::ordered_json::object();
  for (const StaticField& f : types().statics()) statics[f.name] = static_json(f.current());
  d["statics"] = std::move(statics);
  d["settings"] = settings_source() ? settings_source()() : nlohmann::ordered_json::object();
  d["log"] = take_log_lines();
  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  if (!selectors.empty()) {
    std::vector<GameObject*> all = world.objects_in_hierarchy_order();
    // An object that two selectors pick is listed twice.
    for (const std::string& s : selectors)
      for (GameObject* o : all)
        if (dump_selects(*o, s)) objects.push_back(dump_object(*o));
  }
  d["objects"] = std::move(objects);
  // The eye of this frame's drawing: the first enabled camera, as the renderer picks it.
  for (GameObject* o : world.objects_in_hierarchy_order()) {
    if (!o->active_in_hierarchy()) continue;
    const auto& comps = o->components();
    const bool camera = std::any_of(comps.begin(), comps.end(), [](const auto& c) {
      return c->enabled() && std::string_view(c->type_name()) == "Camera";
    });
    // With no enabled camera on an active object, the dump has no "camera" key.
    if (!camera) continue;
    const DrawnPose eye = world.drawn_motion().drawn_world(o->transform());
    nlohmann::ordered_json cam;
    cam["path"] = o->path();
    cam["drawnPosition"] = encode(eye.position);
    cam["drawnRotation"] = encode_euler(eye.rotation);
    d["camera"] = std::move(cam);
    break;
  }
  return d;
}

std::string dump_json(World& world, const std::vector<std::string>& selectors) {
  // Texts from the game are not always valid UTF-8: replace rather than throw.
  return dump(world, selectors).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
