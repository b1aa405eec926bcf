/*
 * Keeps one program-wide pose source in a function-local static, empty until one is set.
 */
#include "engine/render/model_pose.h"

namespace engine {

namespace {
PoseSource& source_slot() {
  static PoseSource s;
  return s;
}
}  // namespace

void set_pose_source(PoseSource source) { source_slot() = std::move(source); }
const PoseSource& pose_source() { return source_slot(); }

}  // namespace engine
