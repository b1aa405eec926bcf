#pragma once
// How the animation system hands node poses to the renderer. When a voxel model
// is drawn on an object that carries an Animator, the renderer starts from the
// model's rest pose and asks the registered source to overwrite the channels
// that the animator's current clips drive. No source: models stand at rest.

#include <functional>
#include <vector>

#include "engine/render/voxel_model.h"

class Animator;

namespace engine {

using PoseSource = std::function<void(const Animator& animator, const VoxelModel& model, std::vector<NodePose>& pose)>;

// Main thread, outside the render phase (at start-up).
void set_pose_source(PoseSource source);
const PoseSource& pose_source();

}  // namespace engine
