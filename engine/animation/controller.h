#pragma once
// Animation controllers as loaded from assets/animations/*.json
// (docs/animation-format.md): parameters, clips of keyframed node channels,
// states and transitions. Immutable once loaded; shared by every animator that
// plays the file.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/load_error.h"
#include "platform/math.h"

namespace engine {

enum class Interpolation { Linear, Smooth };

// Keys of one channel, times in seconds, increasing. Rotations are kept as
// quaternions (keys are written as Euler degrees).
struct Vec3Track {
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;
  std::vector<Vec3> values;
  bool empty() const { return times.empty(); }
  Vec3 sample(float t) const;
};

struct QuatTrack {
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;
  std::vector<Quat> values;
  bool empty() const { return times.empty(); }
  Quat sample(float t) const;
};

// The channels a clip drives on one target: a model node, or (a name starting
// with ".") the animator's object or one below it.
struct NodeTracks {
  std::string target;
  bool is_object = false;
  std::string object_path;  // for objects: "" is the animator's own, "Child/Grandchild" below it
  Vec3Track position;
  QuatTrack rotation;
  Vec3Track scale;
};

struct AnimClip {
  std::string name;
  float length = 0;  // seconds
  bool loop = false;
  std::vector<NodeTracks> nodes;
};

struct AnimParameter {
  enum class Kind { Bool, Trigger };
  std::string name;
  int id = 0;  // animator_param_id(name)
  Kind kind = Kind::Bool;
  bool default_value = false;
};

struct AnimState {
  std::string name;
  int clip = -1;  // index into clips; -1: none (rest pose)
  float speed = 1;
};

struct AnimCondition {
  int parameter = 0;  // index into parameters
  bool value = true;
};

struct AnimTransition {
  int from = -1;  // state index; -1 is "any"
  int to = 0;
  std::vector<AnimCondition> conditions;
  bool has_exit_time = false;
  float exit_time = 0;  // fraction of the from-state's clip length
  float blend = 0;      // seconds
  bool to_self = false;
};

struct Controller {
  std::string path;  // as named by animators: "animations/grumlet.json"
  std::vector<AnimParameter> parameters;
  std::vector<AnimClip> clips;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  int default_state = 0;

  int parameter_index(int id) const;  // -1 when absent
  int state_index(std::string_view name) const;
};

// Parses a controller. `file` names it in errors; `path` is kept as its name.
LoadResult<std::shared_ptr<const Controller>> read_controller_file(const std::string& file, std::string path);
LoadResult<std::shared_ptr<const Controller>> parse_controller(std::string_view text, const std::string& file,
                                                               std::string path);

}  // namespace engine
