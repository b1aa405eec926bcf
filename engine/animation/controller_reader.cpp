// Reading animation controller files (docs/animation-format.md) on the shared
// strict reader: one function per section of the file, each refusing what it
// cannot use with the JSON pointer of the value.

#include <algorithm>
#include <optional>

#include "engine/animation/controller.h"
#include "engine/assets/json_fields.h"
#include "platform/animation.h"

namespace engine {
namespace {

Interpolation read_interpolation(const JsonAt& at) {
  // The test against 0 goes by position in the list, so the order of the names matters.
  return at.choice("interpolation", {"linear", "smooth"}) == 0 ? Interpolation::Linear
                                                               : Interpolation::Smooth;
}

// Common form of all three channels before read_node() turns them into typed tracks. times and
// values have one entry per key, at matching indexes.
struct ChannelKeys {
  Interpolation interpolation;
  std::vector<float> times;
  std::vector<Vec3> values;  // as written (Euler degrees for rotations)
};

// Takes either a bare list of keys, which uses the clip's interpolation, or an object with "keys",
// which may override it.
ChannelKeys read_channel(const JsonAt& at, Interpolation clip_default) {
  ChannelKeys out{clip_default, {}, {}};
  std::optional<JsonObject> obj;
  if (at.j.is_object()) {
    obj.emplace(at);
    if (obj->has("interpolation")) out.interpolation = read_interpolation(obj->get("interpolation"));
  } else if (!at.j.is_array()) {
    at.wrong("a list of keys or {\"keys\": [...]}");
  }
  // obj is set only for the object form; from here on both forms run through the same loop.
  const JsonAt keys = obj ? obj->get("keys") : at;
  std::size_t n = keys.size();
  if (n == 0) keys.fail("needs at least one key");
  for (std::size_t i = 0; i < n; ++i) {
    JsonAt key = keys[i];
    if (!key.j.is_array() || key.j.size() != 2) key.wrong("[time, [x, y, z]]");
    float t = static_cast<float>(key[0].number(0, 3600));
    // Compared after rounding to float, so two times that differ only beyond float precision are
    // refused as equal. Times 0, 0.5, 0.5 fail at the third key.
    if (!out.times.empty() && t <= out.times.back())
      key[0].fail("keys out of order: " + JsonAt::short_number(t) + " s is not after " +
                  JsonAt::short_number(out.times.back()) + " s");
    out.times.push_back(t);
    out.values.push_back(key[1].vec3());
  }
  if (obj) obj->finish();
  return out;
}

// A node name, or "." / "./Child/Grandchild" for the animator's object or one below it.
void read_target(const std::string& target, const JsonAt& at, NodeTracks& node) {
  node.target = target;
  if (target.empty()) at.fail("a node name is empty");
  if (target[0] != '.') return;
  node.is_object = true;
  if (target == ".") {
    node.object_path.clear();
  } else if (target.size() > 2 && target.compare(0, 2, "./") == 0 && target.back() != '/') {
    node.object_path = target.substr(2);
  } else {
    at.fail("an object target is \".\" or \"./Child/Grandchild\", got \"" + target + "\"");
  }
}

// A channel that is not written stays an empty track, which the state machine treats as not
// driven, so the node keeps its given value there.
NodeTracks read_node(const std::string& target, const JsonAt& at, Interpolation clip_default) {
  NodeTracks node;
  read_target(target, at, node);
  JsonObject obj(at);
  if (obj.has("position")) {
    ChannelKeys k = read_channel(obj.get("position"), clip_default);
    node.position = {k.interpolation, std::move(k.times), std::move(k.values)};
  }
  if (obj.has("rotation")) {
    ChannelKeys k = read_channel(obj.get("rotation"), clip_default);
    node.rotation.interpolation = k.interpolation;
    node.rotation.times = std::move(k.times);
    // One quaternion per key, in key order, keeps values lined up with the times moved above.
    for (Vec3 e : k.values) node.rotation.values.push_back(Quat::euler(e));
  }
  if (obj.has("scale")) {
    ChannelKeys k = read_channel(obj.get("scale"), clip_default);
    node.scale = {k.interpolation, std::move(k.times), std::move(k.values)};
  }
  obj.finish();
  return node;
}

AnimClip read_clip(const std::string& name, const JsonAt& at) {
  AnimClip clip;
  clip.name = name;
  JsonObject obj(at);
  Interpolation how = Interpolation::Linear;
  // Read before the nodes, because channels without a setting of their own inherit it.
  if (obj.has("interpolation")) how = read_interpolation(obj.get("interpolation"));
  if (obj.has("loop")) clip.loop = obj.get("loop").boolean();
  JsonObject nodes(obj.get("nodes"));
  float last_key = 0;
  for (const std::string& target : nodes.keys()) {
    NodeTracks n = read_node(target, nodes.entry(target), how);
    for (const std::vector<float>* ts : {&n.position.times, &n.rotation.times, &n.scale.times})
      if (!ts->empty()) last_key = std::max(last_key, ts->back());
    clip.nodes.push_back(std::move(n));
  }
  // Without "length" the clip ends at the latest key of any channel: position keys up to 0.5 s and
  // rotation keys up to 1.2 s give 1.2 s. The floor of 1/60 s covers clips whose only key is at 0
  // and clips with no keys, since normalized_time() divides by the length.
  clip.length = std::max(last_key, 1.0f / 60.0f);
  // A written length wins even when it is shorter than the keys: with length 1 and keys up to 1.5
  // s, playback stops or wraps at 1 s.
  if (obj.has("length")) clip.length = static_cast<float>(obj.get("length").number_above(0, 3600));
  obj.finish();
  return clip;
}

// "parameters": [{"name", "type", "default"}], names and their ids unique.
AnimParameter read_parameter(const JsonAt& at, const Controller& c) {
  JsonObject p(at);
  AnimParameter param;
  JsonAt name = p.get("name");
  param.name = name.text();
  if (param.name.empty()) name.fail("a parameter name is empty");
  param.id = animator_param_id(param.name);
  // c holds the parameters read so far, so a clash is reported at the later entry. Setters find a
  // parameter by id alone, so two names with one id could not be told apart. The name is compared
  // first, as equal names also have equal ids and deserve the plainer message.
  for (const AnimParameter& other : c.parameters) {
    if (other.name == param.name) name.fail("parameter \"" + param.name + "\" is listed twice");
    if (other.id == param.id)
      name.fail("parameter \"" + param.name + "\" has the same id as \"" + other.name + "\": rename one");
  }
  param.kind = p.get("type").choice("parameter type", {"bool", "trigger"}) == 0
                   ? AnimParameter::Kind::Bool
                   : AnimParameter::Kind::Trigger;
  if (p.has("default")) {
    JsonAt d = p.get("default");
    // default_value therefore stays false, and a trigger starts out unset.
    if (param.kind == AnimParameter::Kind::Trigger) d.fail("a trigger has no default");
    param.default_value = d.boolean();
  }
  p.finish();
  return param;
}

void read_parameters(const JsonAt& list, Controller& c) {
  // Entries are added one at a time because read_parameter() checks each against those already in
  // c.
  for (std::size_t i = 0, n = list.size(); i < n; ++i) c.parameters.push_back(read_parameter(list[i], c));
}

// "clips": {"Name": {...}}.
void read_clips(const JsonAt& at, Controller& c) {
  JsonObject clips(at);
  // A clip's position here becomes the index that states store, so the list must not be reordered
  // once states are read.
  for (const std::string& name : clips.keys()) c.clips.push_back(read_clip(name, clips.entry(name)));
}

// One of "states": {"name", "clip", "speed"}; the clip is one of "clips".
AnimState read_state(const JsonAt& at, const Controller& c) {
  JsonObject s(at);
  AnimState state;
  JsonAt name = s.get("name");
  state.name = name.text();
  // "any" is reserved: in a transition's "from" it means every state, so a state of that name
  // could not be addressed there.
  if (state.name.empty() || state.name == "any") name.fail("a state cannot be called \"" + state.name + "\"");
  if (c.state_index(state.name) >= 0) name.fail("state \"" + state.name + "\" is listed twice");
  if (s.has("clip")) {
    JsonAt clip = s.get("clip");
    const std::string& cn = clip.text();
    auto it = std::find_if(c.clips.begin(), c.clips.end(), [&](const AnimClip& k) { return k.name == cn; });
    // The next line uses the iterator as found, so it counts on fail() not returning.
    if (it == c.clips.end()) clip.fail("no clip \"" + cn + "\"");
    state.clip = static_cast<int>(it - c.clips.begin());
  }
  if (s.has("speed")) state.speed = static_cast<float>(s.get("speed").number_above(0, 100));
  s.finish();
  return state;
}

void read_states(const JsonAt& states, Controller& c) {
  std::size_t count = states.size();
  // An empty list would leave default_state, which starts at 0, pointing at no state.
  if (count == 0) states.fail("needs at least one state");
  for (std::size_t i = 0; i < count; ++i) c.states.push_back(read_state(states[i], c));
}

void read_default_state(const JsonAt& at, Controller& c) {
  c.default_state = c.state_index(at.text());
  if (c.default_state < 0) at.fail("no state \"" + at.text() + "\"");
}

// A state's index by name; "any" (-1) where `allow_any`.
int state_of(const JsonAt& at, const Controller& c, bool allow_any) {
  const std::string& name = at.text();
  // Tested before the lookup because -1 is also what state_index() gives for an unknown name. For
  // "to" the word falls through and is refused, as no state can be called "any".
  if (allow_any && name == "any") return -1;
  int s = c.state_index(name);
  if (s < 0) at.fail("no state \"" + name + "\"");
  return s;
}

// "when": {"parameter": true|false}; a trigger can only be tested for true.
void read_conditions(const JsonAt& at, const Controller& c, AnimTransition& tr) {
  JsonObject when(at);
  for (const std::string& pname : when.keys()) {
    JsonAt v = when.entry(pname);
    auto it = std::find_if(c.parameters.begin(), c.parameters.end(),
                           [&](const AnimParameter& p) { return p.name == pname; });
    if (it == c.parameters.end()) v.fail("no parameter \"" + pname + "\"");
    bool value = v.boolean();
    if (it->kind == AnimParameter::Kind::Trigger && !value)
      v.fail("trigger \"" + pname + "\" can only be tested for true (set)");
    // The same index reaches the parameter's current value in AnimStateMachine, whose values_
    // follows the order of parameters.
    tr.conditions.push_back({static_cast<int>(it - c.parameters.begin()), value});
  }
}

// One of "transitions": {"from", "to", "when", "exit_time", "blend", "to_self"}.
AnimTransition read_transition(const JsonAt& at, const Controller& c) {
  JsonObject t(at);
  AnimTransition tr;
  tr.from = state_of(t.get("from"), c, true);
  tr.to = state_of(t.get("to"), c, false);
  if (t.has("when")) read_conditions(t.get("when"), c, tr);
  if (t.has("exit_time")) {
    tr.has_exit_time = true;
    // Values above 1 count passes of a looping clip: 2.5 is reached halfway through the third
    // pass.
    tr.exit_time = static_cast<float>(t.get("exit_time").number(0, 1000));
  }
  if (t.has("blend")) tr.blend = static_cast<float>(t.get("blend").number(0, 60));
  if (t.has("to_self")) {
    JsonAt ts = t.get("to_self");
    tr.to_self = ts.boolean();
    // Refused whenever the field is present, even as false. update() reads the flag only for "any"
    // transitions; one from a named state may lead back to that state without it.
    if (tr.from != -1) ts.fail("\"to_self\" is for transitions from \"any\"");
  }
  // With neither, the transition would hold on every update and be taken at once. An empty "when"
  // object counts as no conditions.
  if (tr.conditions.empty() && !tr.has_exit_time)
    at.fail("a transition needs \"when\" conditions or an \"exit_time\"", "missing_field");
  t.finish();
  return tr;
}

void read_transitions(const JsonAt& list, Controller& c) {
  for (std::size_t i = 0, n = list.size(); i < n; ++i) c.transitions.push_back(read_transition(list[i], c));
}

// The sections in the order they refer to each other: states name clips,
// transitions name states and parameters.
std::shared_ptr<const Controller> read_root(const JsonAt& root, std::string path) {
  auto c = std::make_shared<Controller>();
  c->path = std::move(path);
  JsonObject top(root);
  if (top.has("parameters")) read_parameters(top.get("parameters"), *c);
  if (top.has("clips")) read_clips(top.get("clips"), *c);
  read_states(top.get("states"), *c);
  // Without this field default_state stays 0, the first state listed.
  if (top.has("default_state")) read_default_state(top.get("default_state"), *c);
  if (top.has("transitions")) read_transitions(top.get("transitions"), *c);
  top.finish();
  return c;
}

}  // namespace

LoadResult<std::shared_ptr<const Controller>> read_controller_file(const std::string& file,
                                                                   std::string path) {
  // Files and in-memory text both go through read_root(), so the same rules apply to either.
  return read_json_asset<std::shared_ptr<const Controller>>(
      file, [&](const JsonAt& root) { return read_root(root, path); });
}

LoadResult<std::shared_ptr<const Controller>> parse_controller(std::string_view text, const std::string& file,
                                                               std::string path) {
  return read_json_text<std::shared_ptr<const Controller>>(
      text, file, [&](const JsonAt& root) { return read_root(root, path); });
}

}  // namespace engine
