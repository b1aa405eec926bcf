#pragma once
// Collecting one frame's drawing from the scene tree: the camera, the light, the
// instances of every mesh batch, the ribbons of lines and trails, and the canvas
// roots for the UI pass. Headless (no GL): tests read what would be drawn, and
// the GL renderer draws exactly this. Main thread, render phase.

#include <vector>

#include "engine/gather/instance_data.h"
#include "engine/gather/mat4.h"
#include "engine/gather/model_library.h"
#include "platform/math.h"

class GameObject;
class Canvas;

namespace engine {

struct CameraView {
  bool found = false;
  Vec3 position{};
  Quat rotation{};
  Color sky{0.5f, 0.75f, 0.95f, 1};
  Mat4 view, projection, view_proj;
  // The distant layer: the same view out to the camera's distant clip.
  Mat4 distant_view_proj;
  float distant_fog_start = 0, distant_fog_end = 0;
};

struct LightView {
  Vec3 direction = Vec3{0.35f, -0.8f, 0.45f}.normalized();  // the way the light travels
  Color color{1, 1, 1, 1};                                  // times intensity
  Color ambient{0.4f, 0.4f, 0.45f, 1};
  bool fog = false;
  float fog_start = 60, fog_end = 220;
};

struct TransparentDraw {
  int slot = 0;
  float depth = 0;  // squared distance to the camera: drawn far to near
  InstanceData instance;
};

struct RibbonVertex {
  Vec3 position;
  float color[4];
  float across;  // -1 .. 1 from one side of the ribbon to the other
};

struct CanvasDraw {
  GameObject* root = nullptr;
  int sort_order = 0;
};

struct FrameDraws {
  CameraView camera;
  LightView light;
  std::vector<std::vector<InstanceData>> opaque;   // by batch slot (see ModelLibrary), each nearest first
  std::vector<int> opaque_order;                   // the slots with opaque instances, by their nearest
  std::vector<std::vector<InstanceData>> distant;  // the distant layer, by batch slot; drawn first
  std::vector<TransparentDraw> transparent;        // sorted far to near
  std::vector<RibbonVertex> ribbons;               // triangles
  std::vector<CanvasDraw> canvases;                // in drawing order
  int mesh_instances = 0;                          // opaque and transparent, after culling
  int culled = 0;

  void clear();
};

// The vertical angle (degrees) a camera with `field_of_view` sees in a viewport
// of `width` x `height` pixels. The game is framed for a 9:16 portrait screen:
// on that shape or a wider one the camera's own vertical angle holds; on a
// taller, narrower one the vertical angle widens so that the view keeps the
// side-to-side angle of the 9:16 frame, as the UI keeps its 1080-wide reference
// area: what stands across the screen (the lanes, the character on show) keeps
// its place and size against the UI, and the extra height shows more above and
// below.
float viewport_field_of_view(float field_of_view, int width, int height);

// Walks the scene (scene::root_objects()) and fills `out` for a viewport of
// `width` x `height` pixels. Objects inactive in the tree, disabled components
// and renderers with visible == false add nothing. Without `world_drawn`, only
// the camera, the light and the canvases (no models are loaded for it).
void gather_frame(ModelLibrary& library, int width, int height, FrameDraws& out, bool world_drawn = true);

}  // namespace engine
