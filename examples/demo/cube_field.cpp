/*
 * Builds the backdrop once, in start(): each cube is a child object with a random place, tilt,
 * size and colour, and some also get a Spinner. Later changes to the fields do not alter cubes
 * already made.
 */
#include "examples/demo/cube_field.h"

#include <cmath>
#include <string>

#include "examples/demo/spinner.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/scene.h"

void CubeField::reflect(Reflector& r) {
  r.value("count", count);
  r.value("area", area);
  r.value("keep_clear", keep_clear);
  r.value("min_size", min_size);
  r.value("max_size", max_size);
  r.value("spin_fraction", spin_fraction);
  r.value("colors", colors);
}

void CubeField::start() {
  GameObject* self = &game_object();
  for (int i = 0; i < count; ++i) {
    Vec3 p;
    // Draw until the cube falls outside the play area (a bounded number of tries).
    for (int tries = 0; tries < 16; ++tries) {
      // `area` holds full widths, hence the half: 30 gives x from -15 to 15.
      p = {rng::range_float(-area.x, area.x) * 0.5f, rng::range_float(-area.y, area.y) * 0.5f,
           rng::range_float(-area.z, area.z) * 0.5f};
      // Being outside on one axis is enough. With the default sizes only x can decide, beyond 4
      // units either way.
      if (std::fabs(p.x) > keep_clear.x * 0.5f || std::fabs(p.y) > keep_clear.y * 0.5f ||
          std::fabs(p.z) > keep_clear.z * 0.5f)
        break;
    }
    GameObject* cube = scene::create_object("Cube " + std::to_string(i), self);
    cube->transform().set_local_position(p);
    cube->transform().set_local_rotation(Quat::euler(rng::range_float(0, 40), rng::range_float(0, 90), 0));
    float s = rng::range_float(min_size, max_size);
    cube->transform().set_local_scale({s, s, s});
    auto* r = cube->add_component<MeshRenderer>();
    if (!colors.empty()) r->set_color(colors[size_t(rng::range_int(0, int(colors.size())))]);
    if (rng::range_float(0, 1) < spin_fraction) {
      auto* spin = cube->add_component<Spinner>();
      // The fixed 1 in y keeps the vector from being zero, which could not be normalized.
      spin->axis = Vec3{rng::range_float(-1, 1), 1, rng::range_float(-1, 1)}.normalized();
      spin->speed = rng::range_float(20, 70);
    }
  }
}
