/*
 * Holds the GLSL text of the renderer's programs as constant strings; nothing here calls OpenGL. A
 * complete source is the prelude, then the defines that pick a variant (VEIL, DANGER with BOLD
 * inside it, or one UI kind), then one body. The outputs a fragment body reads must match its
 * vertex body in name and type, and the attribute locations must match the vertex arrays bound
 * when drawing. The world's bodies write straight alpha while the UI's write colour already
 * multiplied by alpha, so the two need different blend functions.
 */
#include "engine/render/shaders.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace engine::shaders {

#ifdef __EMSCRIPTEN__
// GLSL ES has no noperspective: there the UI's varyings are interpolated with
// perspective, which for its flat quads gives the same values.
const char* const kPrelude = "#version 300 es\nprecision highp float;\n#define NOPERSPECTIVE\n";  // WebGL 2
#else
// GLSL wants #version ahead of everything but blanks and comments, so this text comes first and a
// variant's defines go between it and the body. The extern declaration in the header gives this
// const pointer, like the others here, external linkage; without it a namespace-scope const would
// be private to this translation unit.
const char* const kPrelude =
    "#version 330 core\nprecision highp float;\n#define NOPERSPECTIVE noperspective\n";
#endif

namespace {

// Joins the parts of a shader body into one text, at build time.
template <std::size_t... N>
constexpr std::array<char, (N + ...) - sizeof...(N) + 1> join(const char (&... parts)[N]) {
  // Each N counts its literal's terminator, so the size drops one per part and adds one back for
  // the whole: "ab" and "c" have N of 3 and 2, giving 5 - 2 + 1 = 4. The braces zero the array,
  // and the last element, never written below, stays as the terminator.
  std::array<char, (N + ...) - sizeof...(N) + 1> text{};
  std::size_t at = 0;
  // The length N - 1 leaves out each part's own terminator. Copied along, it would sit in the
  // middle of the text and end the shader source there for anything reading it as a C string.
  for (std::string_view part : {std::string_view(parts, N - 1)...})
    for (char c : part) text[at++] = c;
  return text;
}

// The light of the world, one definition for every shader that lights
// surfaces (the world's meshes and the distant layer), so that near and far
// read as one place. Part of their vertex bodies: light that does not depend on
// the viewer is worked out per vertex, exact on the flat faces of cubes and
// voxels, smooth on spheres, and much cheaper for a software rasteriser than
// per pixel.
constexpr char kVertexLight[] = R"(
uniform vec3 u_light_dir;    // the way the light travels, normalised
uniform vec3 u_light_color;  // colour times intensity
uniform vec3 u_ambient;

// A model's normal in the world: the inverse-transpose of a rotation-and-scale
// matrix without inverting, dividing by the squared scale of each axis before
// rotating.
vec3 world_normal(mat3 m, vec3 normal) {
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  return normalize(m * (normal / max(s2, vec3(1e-8))));
}

// A surface of colour `albedo` facing `n` under the sun and the sky.
vec3 sun_and_sky(vec3 albedo, vec3 n) {
  // Soft, wrapped diffuse: the shadow side keeps some shape instead of going flat.
  float diffuse = clamp(dot(n, -u_light_dir) * 0.8 + 0.2, 0.0, 1.0);
  diffuse *= diffuse * (3.0 - 2.0 * diffuse);
  // Sky from above, a little bounce from below.
  vec3 ambient = u_ambient * mix(0.62, 1.0, 0.5 + 0.5 * n.y);
  return albedo * (ambient + u_light_color * diffuse * 0.62);
}
)";

}  // namespace

constexpr auto kMeshVertexText = join(R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec3 a_face;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;

uniform mat4 u_view_proj;
uniform vec3 u_camera_pos;
)",
                                      kVertexLight, R"(
out vec3 v_color;  // lit colour
// Alike at the three corners of every triangle (one face, one instance): taken
// from one corner, not interpolated per pixel.
flat out float v_alpha;
flat out float v_edge;  // the bevel's strength
out vec2 v_face;        // position within the face in cells
// The way to the eye and the eye's height over the face's plane: both linear
// across a flat face, so every pixel gets them exact from the vertices.
out vec4 v_eye;
out float v_band;  // the danger bands' coordinate, in bands, fixed to the object

void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  // Bands run diagonally over every face in the object's own space, at world
  // scale, so they keep their width on stretched blocks and turn with the object.
  vec3 scaled = a_position * vec3(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz));
  v_band = (scaled.x + scaled.y + scaled.z) * 1.25;
  vec3 n = world_normal(mat3(model), a_normal);

  vec4 base = a_color * i_color;
  vec3 lit = sun_and_sky(base.rgb, n);
  // Bottoms sit a touch darker, as if grounded.
  lit *= mix(0.9, 1.0, clamp(a_position.y + 0.5, 0.0, 1.0));
  // A soft shoulder on the brightest channel: sunlit pastels keep their hue
  // instead of clipping to white.
  float peak = max(max(lit.r, lit.g), lit.b);
  const float knee = 0.8;
  if (peak > knee) {
    float over = peak - knee;
    lit *= (knee + over / (1.0 + over / (1.0 - knee))) / peak;
  }

  vec3 to_eye = u_camera_pos - world.xyz;
  v_eye = vec4(to_eye, dot(n, to_eye));
  v_color = lit;
  v_alpha = base.a;
  v_edge = a_face.z * 0.75;  // with the bevel's fixed share, once a vertex
  v_face = a_face.xy;
  gl_Position = u_view_proj * world;
}
)");
// The joined array has static storage, so the pointer stays valid for the whole run. Both are
// constant-initialised, so code running in another file's static initialisers may already read
// them.
const char* const kMeshVertex = kMeshVertexText.data();

// BOLD has an effect only together with DANGER. v_eye.w is the normal dotted with the way to the
// eye, so dividing by the distance gives the cosine that the rim is built from. Fog is a ramp
// worked out beforehand: from 20 to 120 it is x = 0.01 and y = -0.2, so a distance of 70 gives
// 0.5. The veil comes after the fog, and the clamp matters: under a half-opaque black veil a
// channel of 1.4 must come out as 0.5, as it would if laid over the finished picture, not as 0.7.
const char* const kMeshFragment = R"(
in vec3 v_color;
flat in float v_alpha;
flat in float v_edge;
in vec2 v_face;
in vec4 v_eye;
#ifdef DANGER
in float v_band;
#endif

uniform vec3 u_sky;
uniform vec2 u_fog_ramp;  // fog = distance * x + y, clamped to 0..1; (0, 0) without fog
#ifdef VEIL
uniform vec4 u_veil;  // a screen-wide veil over the world: colour times its alpha, and 1 - alpha
#endif

layout(location = 0) out vec4 out_color;

void main() {
  vec3 lit = v_color;
  float eye2 = dot(v_eye.xyz, v_eye.xyz);
  float inv_dist = inversesqrt(max(eye2, 1e-8));

  // A bright rim catches the sky on silhouettes: the flatter the eye looks
  // along the face, the more.
  float rim = 1.0 - clamp(v_eye.w * inv_dist, 0.0, 1.0);
  lit += u_sky * (rim * rim * rim * 0.22);

#ifdef DANGER
  // The danger look: dark bands (a shape that reads without colour) and a warm
  // glow on the silhouette and over the whole face. A variant of its own (as is
  // the bold form), drawn only for the instances that have it: a software
  // rasteriser would pay for this at every pixel of every surface.
  float bw = max(fwidth(v_band), 1e-4);
  float band = smoothstep(0.5 - bw, 0.5 + bw, abs(fract(v_band) * 2.0 - 1.0));
#ifdef BOLD
  // Bold: black and yellow bands (apart in brightness and on the blue-yellow
  // axis that red-green colour blindness keeps) and a black outline on every
  // face, whatever the object's own colour.
  vec2 fw = max(fwidth(v_face), vec2(1e-5));
  vec2 fc = fract(v_face);
  vec2 fd = min(fc, 1.0 - fc) / fw;
  float outline = (1.0 - smoothstep(1.5, 3.0, min(fd.x, fd.y))) * smoothstep(0.3, 0.12, max(fw.x, fw.y));
  lit = mix(vec3(1.0, 0.86, 0.1), vec3(0.02), max(band, outline));
#else
  lit = mix(lit, lit * 0.2 + vec3(0.06, 0.01, 0.0), band * 0.9);
  lit += vec3(1.0, 0.4, 0.06) * (0.14 + rim * rim * 1.1);
#endif
#endif

  // Light bevels on cube and voxel edges, about a pixel and a half wide, fading
  // out on cells too small on screen to carry them (none where v_edge is 0):
  // lit brightened by 22 % and lifted by 0.035 at full strength.
  vec2 w = max(fwidth(v_face), vec2(1e-5));
  vec2 cell = fract(v_face);
  vec2 d = min(cell, 1.0 - cell) / w;
  float bevel = (1.0 - smoothstep(0.6, 2.2, min(d.x, d.y))) * smoothstep(0.35, 0.12, max(w.x, w.y)) * v_edge;
  lit = lit * (1.0 + 0.22 * bevel) + 0.035 * bevel;

  lit = mix(lit, u_sky, clamp(eye2 * inv_dist * u_fog_ramp.x + u_fog_ramp.y, 0.0, 1.0));
#ifdef VEIL
  // Over the colour as the screen would hold it, so clamped first.
  lit = clamp(lit, 0.0, 1.0) * u_veil.a + u_veil.rgb;
#endif
  out_color = vec4(lit, v_alpha);
}
)";

// Inputs keep the mesh body's locations, leaving out 3, so the same vertex and instance layout
// feeds both. Fog comes here as start and end distances, not as the mesh's ramp: with 100 and 300,
// a vertex at 250 is three quarters sky. The lower limit of 1e-3 on the range avoids a division by
// zero; an empty range then acts as a step at the start distance, not as no fog. There is no
// shoulder here, so bright colours can pass 1.
constexpr auto kDistantVertexText = join(R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;

uniform mat4 u_view_proj;
uniform vec3 u_camera_pos;
uniform vec3 u_sky;
uniform vec2 u_fog;
)",
                                         kVertexLight, R"(
out vec3 v_color;

void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  vec3 lit = sun_and_sky((a_color * i_color).rgb, world_normal(mat3(model), a_normal));
  // Fog per vertex: these faces are far and flat, and it spares every pixel.
  float f = clamp((length(world.xyz - u_camera_pos) - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
  v_color = mix(lit, u_sky, f);
  gl_Position = u_view_proj * world;
}
)");
// Points into the static array above, as kMeshVertex does into its own.
const char* const kDistantVertex = kDistantVertexText.data();

// Writes an alpha of 1 whatever the instance colour holds, as the vertex body passes on only rgb:
// this layer cannot be see-through. Fog is already in the colour, so the veil still comes last, as
// on the meshes.
const char* const kDistantFragment = R"(
in vec3 v_color;

#ifdef VEIL
uniform vec4 u_veil;  // as the world's meshes
#endif

layout(location = 0) out vec4 out_color;

void main() {
#ifdef VEIL
  out_color = vec4(clamp(v_color, 0.0, 1.0) * u_veil.a + u_veil.rgb, 1.0);
#else
  out_color = vec4(v_color, 1.0);
#endif
}
)";

// Positions are already in world space, so there is no model matrix, and one draw can hold many
// ribbons. The world position is passed on because the fog is worked out per pixel: a long ribbon
// may run from near to far between two vertices.
const char* const kRibbonVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in float a_across;

uniform mat4 u_view_proj;

out vec3 v_world;
out vec4 v_color;
out float v_across;

void main() {
  v_world = a_position;
  v_color = a_color;
  v_across = a_across;
  gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

// Opacity is full up to 0.55 of the half width, half at 0.775 and zero at the edge, where a_across
// is -1 or 1. An end of fog not beyond its start turns fog off, which also guards the division.
// The veil changes the colour but not the alpha: with ordinary alpha blending over a background
// that was veiled too, the result equals veiling the blended picture once.
const char* const kRibbonFragment = R"(
in vec3 v_world;
in vec4 v_color;
in float v_across;

uniform vec3 u_camera_pos;
uniform vec3 u_sky;
uniform vec2 u_fog;
#ifdef VEIL
uniform vec4 u_veil;  // as the world's meshes
#endif

layout(location = 0) out vec4 out_color;

void main() {
  vec4 c = v_color;
  // Soft sides, so ribbons read as light rather than as flat strips.
  c.a *= 1.0 - smoothstep(0.55, 1.0, abs(v_across));
  if (u_fog.y > u_fog.x) {
    float f = clamp((length(v_world - u_camera_pos) - u_fog.x) / (u_fog.y - u_fog.x), 0.0, 1.0);
    c.rgb = mix(c.rgb, u_sky, f);
  }
#ifdef VEIL
  c.rgb = clamp(c.rgb, 0.0, 1.0) * u_veil.a + u_veil.rgb;
#endif
  out_color = c;
}
)";

// Needs no per-vertex buffer: vertex numbers 0 to 3 give the corners (0,0), (1,0), (0,1) and
// (1,1), the order of a triangle strip, while the attributes advance once per instance. Pixels map
// to clip space without a flip because y already runs up: on a screen 800 wide, x = 200 becomes
// -0.5. The rectangle is shared by both layers, but each has its own map, so the two may differ in
// size and place; the fragment body cuts each to its own extent.
const char* const kUiVertex = R"(
layout(location = 0) in vec4 i_rect;     // x, y, width, height in pixels, y up
layout(location = 1) in vec4 i_map;      // the layer's own coordinates at the bottom-left and top-right
layout(location = 2) in vec4 i_color;    // premultiplied by nothing: straight alpha
layout(location = 3) in vec4 i_extent;   // see the fragment shader
layout(location = 4) in vec4 i_map2;     // the same for the layer drawn under it
layout(location = 5) in vec4 i_color2;
layout(location = 6) in vec4 i_extent2;

uniform vec2 u_screen;

// Flat on the screen (w is 1) and one colour a layer: no perspective to correct
// and nothing to blend across the quad, per pixel.
NOPERSPECTIVE out vec2 v_map;
NOPERSPECTIVE out vec2 v_map2;
flat out vec4 v_color;
flat out vec4 v_color2;
flat out vec4 v_extent;
flat out vec4 v_extent2;

void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vec2 p = i_rect.xy + corner * i_rect.zw;
  v_map = mix(i_map.xy, i_map.zw, corner);
  v_map2 = mix(i_map2.xy, i_map2.zw, corner);
  v_color = i_color;
  v_color2 = i_color2;
  v_extent = i_extent;
  v_extent2 = i_extent2;
  gl_Position = vec4(p / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Compiled once per kind of quad (UI_SOLID, UI_SHAPE, UI_GLYPH or UI_PICTURE
// defined before it): a software rasteriser runs every branch of a shader for
// every pixel, so each kind gets only its own work. Shapes and glyphs are two
// layers in one quad, the second under the first (alpha 0: none), blended
// here so that their pixels are shaded and written once.
const char* const kUiFragment = R"(
NOPERSPECTIVE in vec2 v_map;
NOPERSPECTIVE in vec2 v_map2;
flat in vec4 v_color;
flat in vec4 v_color2;
flat in vec4 v_extent;
flat in vec4 v_extent2;

uniform sampler2D u_glyphs;    // two channels of coverage, read texel by texel
uniform sampler2D u_pictures;  // premultiplied colour
uniform float u_picture_v_scale;  // atlas v to the texture's (it grows in rows)

layout(location = 0) out vec4 out_color;

// Shapes: the map is pixels from the shape's centre; the extent its half size,
// corner radius and 1 / edge softness. Nothing outside its own rectangle (left
// and bottom edges in, right and top out, as a quad of its own is filled).
float shape_cover(vec2 p, vec4 e) {
  vec2 q = abs(p) - (e.xy - vec2(e.z));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - e.z;
  vec2 inside = step(-e.xy, p + 0.004) - step(e.xy, p + 0.004);  // a pixel's centre on an edge: see above
  return inside.x * inside.y * clamp(0.5 - d * e.w, 0.0, 1.0);
}

// Glyphs: the map is atlas texels (glyphs are drawn at their own size, a texel
// a pixel); the extent the entry's box of texels, outside which it covers
// nothing. An entry holds the ring or shadow in its first channel and, for a
// glyph over one, the glyph's ink in its second: both layers in one read.
vec2 glyph_cover(vec2 t, vec4 e) {
  float inside = step(e.x, t.x) * step(t.x, e.z) * step(e.y, t.y) * step(t.y, e.w);
  return inside * texelFetch(u_glyphs, ivec2(clamp(t, e.xy + 0.5, e.zw - 0.5)), 0).rg;
}

void main() {
#if defined(UI_PICTURE)
  vec4 t = texture(u_pictures, vec2(v_map.x, v_map.y * u_picture_v_scale));
  out_color = vec4(t.rgb * v_color.rgb * v_color.a, t.a * v_color.a);
#elif defined(UI_SOLID)
  out_color = vec4(v_color.rgb * v_color.a, v_color.a);
#else
#if defined(UI_SHAPE)
  float a = v_color.a * shape_cover(v_map, v_extent);
  float b = v_color2.a * shape_cover(v_map2, v_extent2);
#else
  vec2 cover = glyph_cover(v_map, v_extent);
  float a = v_color.a * cover.g;
  float b = v_color2.a * cover.r;
#endif
  float under = b * (1.0 - a);
  out_color = vec4(v_color.rgb * a + v_color2.rgb * under, a + under);
#endif
}
)";

}  // namespace engine::shaders
