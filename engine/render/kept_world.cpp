/*
 * Decides whether this frame's world can be shown from a kept picture, and makes, copies and lays
 * back those pictures. next() runs first in a frame: it compares the frame with key_ and last_ and
 * returns a step, which the caller carries out with the GL methods. Those move mode_ on
 * (store_whole() and keep_whole() to Whole, begin_layer() to Layer), and next() goes by it in the
 * frames that follow. The kept target holds the picture to reuse; the work target holds the moving
 * part drawn over it or, under a whole world, the finished frame.
 */
#include "engine/render/kept_world.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/gl_program.h"
#include "engine/render/shaders.h"

namespace engine {

namespace {

// Draws are compared byte for byte: their types are floats and ints without gaps.
static_assert(sizeof(InstanceData) == 24 * sizeof(float));
// Padding would hold arbitrary bytes and could make equal draws compare unequal; here it stops the
// build instead. A TransparentDraw is 2 + 24 floats, 104 bytes.
static_assert(sizeof(TransparentDraw) == 2 * sizeof(float) + sizeof(InstanceData));
static_assert(sizeof(RibbonVertex) == 8 * sizeof(float));

using Batches = std::vector<std::vector<InstanceData>>;

bool same_instance(const InstanceData& a, const InstanceData& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

template <class T>
bool same_list(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

const std::vector<InstanceData>& slot_of(const Batches& b, size_t i) {
  static const std::vector<InstanceData> kNone;
  return i < b.size() ? b[i] : kNone;
}

// Batches by slot; a slot missing from one side counts as empty there.
bool same_batches(const Batches& a, const Batches& b) {
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (!same_list(slot_of(a, i), slot_of(b, i))) return false;
  return true;
}

void copy_batches(const Batches& from, Batches& to) {
  to.resize(from.size());
  for (size_t i = 0; i < from.size(); ++i) to[i].assign(from[i].begin(), from[i].end());
}

void clear_batches(Batches& b, size_t slots) {
  b.resize(slots);
  for (auto& list : b) list.clear();
}

// The raw bytes as a hash key. The view points into the instance itself, so it must not outlive
// the list it came from.
std::string_view bytes_of(const InstanceData& d) { return {reinterpret_cast<const char*>(&d), sizeof d}; }

// The instances of `now` that `before` has too (as many times as it has
// them), in the order of `now`, into `still`; returns how many.
size_t common(const Batches& now, const Batches& before, Batches& still) {
  clear_batches(still, now.size());
  std::unordered_map<std::string_view, int> count;
  size_t n = 0;
  for (size_t i = 0; i < now.size(); ++i) {
    const auto& was = slot_of(before, i);
    if (was.empty() || now[i].empty()) continue;
    count.clear();
    // Counts duplicates: with A twice before and three times now, two go into `still` and the
    // third counts as moved.
    for (const InstanceData& d : was) ++count[bytes_of(d)];
    for (const InstanceData& d : now[i]) {
      auto it = count.find(bytes_of(d));
      if (it == count.end() || it->second == 0) continue;
      --it->second;
      still[i].push_back(d);
      ++n;
    }
  }
  return n;
}

// `now` less the instances of `still`, which must come in it in their order;
// false when one of them does not.
bool rest(const Batches& now, const Batches& still, Batches& out) {
  clear_batches(out, now.size());
  // Up to the longer of the two, so a kept slot past the end of `now` is seen and fails the check
  // below.
  for (size_t i = 0; i < std::max(now.size(), still.size()); ++i) {
    const auto& kept = slot_of(still, i);
    size_t j = 0;
    for (const InstanceData& d : slot_of(now, i)) {
      if (j < kept.size() && same_instance(d, kept[j]))
        ++j;
      else
        out[i].push_back(d);
    }
    // `still` A, C against `now` A, B, C leaves B in `out`; against C, A it matches A alone, j
    // stops at 1 of 2, and the split fails.
    if (j != kept.size()) return false;
  }
  return true;
}

size_t count(const Batches& b) {
  size_t n = 0;
  for (const auto& list : b) n += list.size();
  return n;
}

// Lists the opaque slots that hold something, in rising order: sizes 2, 0, 1 give 0, 2. Needed
// after f.opaque is refilled, since the old list could name the wrong slots.
void order_by_slot(FrameDraws& f) {
  f.opaque_order.clear();
  for (size_t i = 0; i < f.opaque.size(); ++i)
    if (!f.opaque[i].empty()) f.opaque_order.push_back(int(i));
}

// One triangle over the whole screen; each pixel takes its own texel.
const char* const kKeptVertex = R"(
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  gl_Position = vec4(p, 0.0, 1.0);
}
)";
// texelFetch takes the texel at the pixel's own coordinates, unfiltered, so the picture must be as
// large as the target and start at its corner.
const char* const kKeptFragment = R"(
uniform sampler2D u_kept;
layout(location = 0) out vec4 out_color;
void main() { out_color = texelFetch(u_kept, ivec2(gl_FragCoord.xy), 0); }
)";

}  // namespace

// Here and not in the header, where GlProgram is only declared: the unique_ptr needs the whole
// type to delete it.
KeptWorld::KeptWorld() = default;

KeptWorld::~KeptWorld() {
  const unsigned fbos[] = {kept_fbo_, work_fbo_};
  const unsigned textures[] = {kept_color_, work_color_};
  const unsigned depths[] = {kept_depth_, work_depth_};
  // make_targets() creates both sets together, so kept_fbo_ stands for all six names.
  if (kept_fbo_) {
    glDeleteFramebuffers(2, fbos);
    glDeleteTextures(2, textures);
    glDeleteRenderbuffers(2, depths);
  }
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Flattens the state around the instances into plain floats, which Key compares by value. A NaN
// never equals itself, so a frame with one is drawn as it comes.
KeptWorld::Key KeptWorld::key_of(const FrameDraws& frame, Color clear, const float veil[4], int width,
                                 int height) {
  const CameraView& cv = frame.camera;
  const LightView& l = frame.light;
  Key k;
  k.camera = cv.found;
  std::copy(cv.view_proj.m, cv.view_proj.m + 16, k.view_proj);
  std::copy(cv.distant_view_proj.m, cv.distant_view_proj.m + 16, k.distant_view_proj);
  const float eye[3] = {cv.position.x, cv.position.y, cv.position.z};
  const float sky[3] = {cv.sky.r, cv.sky.g, cv.sky.b};
  const float distant_fog[2] = {cv.distant_fog_start, cv.distant_fog_end};
  const float light[9] = {l.direction.x, l.direction.y, l.direction.z, l.color.r,  l.color.g,
                          l.color.b,     l.ambient.r,   l.ambient.g,   l.ambient.b};
  const float fog[3] = {l.fog ? 1.0f : 0.0f, l.fog_start, l.fog_end};
  const float clear_rgb[3] = {clear.r, clear.g, clear.b};
  std::copy(eye, eye + 3, k.eye);
  std::copy(sky, sky + 3, k.sky);
  std::copy(distant_fog, distant_fog + 2, k.distant_fog);
  std::copy(light, light + 9, k.light);
  std::copy(fog, fog + 3, k.fog);
  std::copy(clear_rgb, clear_rgb + 3, k.clear);
  std::copy(veil, veil + 4, k.veil);
  // With the size in the key, a resize drops the kept mode before make_targets() reallocates the
  // pictures.
  k.width = width;
  k.height = height;
  return k;
}

bool KeptWorld::same_as_last(const FrameDraws& frame) const {
  return same_list(frame.ribbons, last_.ribbons) && same_list(frame.transparent, last_.transparent) &&
         same_batches(frame.opaque, last_.opaque) && same_batches(frame.distant, last_.distant);
}

void KeptWorld::remember(const FrameDraws& frame) {
  copy_batches(frame.opaque, last_.opaque);
  copy_batches(frame.distant, last_.distant);
  last_.transparent.assign(frame.transparent.begin(), frame.transparent.end());
  last_.ribbons.assign(frame.ribbons.begin(), frame.ribbons.end());
}

bool KeptWorld::find_layer(const FrameDraws& frame) {
  layer_.camera = frame.camera;
  layer_.light = frame.light;
  const size_t still = common(frame.opaque, last_.opaque, layer_.opaque) +
                       common(frame.distant, last_.distant, layer_.distant);
  order_by_slot(layer_);
  // Worth it when what moves is at most half of it: it is drawn every frame
  // over two copies of the picture. What moves in front of a still world is
  // mostly small (spinning stars, the birds, the character on show), so half
  // still pays: a start screen with a row of stars in view, or a death
  // screen, draws in about two thirds of the time a three-quarter rule took.
  const size_t all = count(frame.opaque) + count(frame.distant);
  // Of 10 instances, 5 still ones pass (10 >= 10) and 4 do not (8 < 10); the first test turns away
  // an empty world, where 0 >= 0 would pass.
  return still > 0 && still * 2 >= all;
}

bool KeptWorld::split(const FrameDraws& frame) {
  extras_.camera = frame.camera;
  extras_.light = frame.light;
  if (!rest(frame.opaque, layer_.opaque, extras_.opaque) ||
      !rest(frame.distant, layer_.distant, extras_.distant))
    return false;
  order_by_slot(extras_);
  // All of them go over the still part, changed or not: layer_ never holds any.
  extras_.transparent.assign(frame.transparent.begin(), frame.transparent.end());
  extras_.ribbons.assign(frame.ribbons.begin(), frame.ribbons.end());
  return true;
}

// A picture takes two equal frames to earn: the first gives Draw, the second KeepWhole, the third
// ShowWhole. If one object among many then starts to turn, the whole picture is dropped and the
// frame gives KeepLayer, then ShowLayer while the rest holds still, and LayerToWhole once it
// stops.
KeptWorld::Step KeptWorld::next(const FrameDraws& frame, Color clear, const float veil[4], int width,
                                int height, bool layers) {
  if (unavailable_) return Step::Draw;
  const Key k = key_of(frame, clear, veil, width, height);
  const bool frame_was_ready = frame_ready_;
  // The stored frame holds the UI over the old world, so it survives in the ShowWhole case alone.
  frame_ready_ = false;
  // The key first: while the camera moves it differs at once, and the
  // instances are not compared.
  if (mode_ == Mode::Whole && k == key_ && same_as_last(frame)) {
    frame_ready_ = frame_was_ready;
    return Step::ShowWhole;
  }
  if (mode_ == Mode::Layer && k == layer_key_ && split(frame)) {
    if (same_as_last(frame)) return Step::LayerToWhole;
    remember(frame);
    return Step::ShowLayer;
  }
  mode_ = Mode::None;
  Step step = Step::Draw;
  if (known_ && k == key_) {
    if (same_as_last(frame)) {
      step = Step::KeepWhole;
    } else if (layers && find_layer(frame) && split(frame)) {
      step = Step::KeepLayer;
      layer_key_ = k;
    }
  }
  // Last, after the comparisons above have read the old key_ and last_.
  key_ = k;
  known_ = true;
  remember(frame);
  return step;
}

// Final for this object: nothing sets unavailable_ back, so next() answers Draw from here on.
// Returns false so that callers can return its result.
bool KeptWorld::fail(const char* why) {
  std::fprintf(stderr, "render: the still world is drawn every frame: %s\n", why);
  unavailable_ = true;
  mode_ = Mode::None;
  return false;
}

// Whether the colour of `framebuffer` has an alpha channel. A multisampled
// frame is resolved into the kept picture, which needs the formats alike.
static bool has_alpha(unsigned framebuffer) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
#ifdef __EMSCRIPTEN__
  const GLenum window_color = GL_BACK;
#else
  const GLenum window_color = GL_BACK_LEFT;
#endif
  GLint bits = 8;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, framebuffer ? GL_COLOR_ATTACHMENT0 : window_color,
                                        GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &bits);
  return bits > 0;
}

bool KeptWorld::make_targets(unsigned framebuffer, int width, int height) {
  const bool alpha = has_alpha(framebuffer);
  if (kept_fbo_ && w_ == width && h_ == height && alpha_ == alpha) return true;
  if (!kept_fbo_) {
    unsigned fbos[2], textures[2], depths[2];
    glGenFramebuffers(2, fbos);
    glGenTextures(2, textures);
    glGenRenderbuffers(2, depths);
    kept_fbo_ = fbos[0], work_fbo_ = fbos[1];
    kept_color_ = textures[0], work_color_ = textures[1];
    kept_depth_ = depths[0], work_depth_ = depths[1];
    glGenVertexArrays(1, &vao_);
  }
  bool complete = true;
  for (int i = 0; i < 2; ++i) {
    const unsigned fbo = i == 0 ? kept_fbo_ : work_fbo_;
    glBindTexture(GL_TEXTURE_2D, i == 0 ? kept_color_ : work_color_);
    if (alpha)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter wants mipmaps; without this the texture would be incomplete and
    // could not be read.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindRenderbuffer(GL_RENDERBUFFER, i == 0 ? kept_depth_ : work_depth_);
    // Alike in both targets, because over_layer() copies depth, and a depth blit needs matching
    // formats.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           i == 0 ? kept_color_ : work_color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              i == 0 ? kept_depth_ : work_depth_);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) return fail("no target to keep it in");
  w_ = width;
  h_ = height;
  alpha_ = alpha;
  return true;
}

// A plain copy where the target takes one; a multisampled target (which a copy
// cannot reach) gets the picture as a full-screen triangle.
void KeptWorld::copy_color(unsigned from, unsigned to, unsigned texture, int width, int height) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
  if (samples == 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, to);
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, to);
  program_->use();
  glUniform1i(program_->uniform("u_kept"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glViewport(0, 0, width, height);
  // These stay off when the method returns, and `to` stays bound: whatever is drawn next must set
  // the state it needs.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindVertexArray(vao_);
  // No vertex buffer: ids 0, 1, 2 become (-1,-1), (3,-1), (-1,3), one triangle that covers the
  // whole screen. A core profile still needs a vertex array bound, the empty vao_.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

bool KeptWorld::prepare(unsigned framebuffer, int width, int height) {
  if (unavailable_ || width <= 0 || height <= 0 || !make_targets(framebuffer, width, height)) return false;
  if (!program_) {
    program_ = std::make_unique<GlProgram>();
    std::string error;
    const std::string vs = std::string(shaders::kPrelude) + kKeptVertex;
    const std::string fs = std::string(shaders::kPrelude) + kKeptFragment;
    if (!program_->build("kept world", vs.c_str(), fs.c_str(), error)) return fail(error.c_str());
  }
  // Drops errors left by earlier calls; otherwise the checks in store_whole() and finish() would
  // put them down to the copies and give up for good.
  while (glGetError() != GL_NO_ERROR) {
  }
  return true;
}

bool KeptWorld::store_whole(unsigned framebuffer, int width, int height) {
  if (!prepare(framebuffer, width, height)) return false;
  // A multisampled frame is resolved on the way.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, kept_fbo_);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  const bool ok = glGetError() == GL_NO_ERROR;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  if (!ok) return fail("the frame cannot be copied");
  mode_ = Mode::Whole;
  return true;
}

void KeptWorld::show_whole(unsigned framebuffer, int width, int height) {
  copy_color(kept_fbo_, framebuffer, kept_color_, width, height);
}

bool KeptWorld::begin_layer(unsigned framebuffer, Color clear, int width, int height) {
  if (!prepare(framebuffer, width, height)) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, kept_fbo_);
  glViewport(0, 0, width, height);
  glClearColor(clear.r, clear.g, clear.b, 1);
  // glClear obeys the depth mask: with it off, old depth would stay and could hide new draws.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  mode_ = Mode::Layer;
  check_ = true;
  return true;
}

void KeptWorld::over_layer(int width, int height) {
  // A fresh copy for each frame, so what moves does not mark the kept picture. The depth comes
  // along for extras() to be tested against; a depth blit takes GL_NEAREST alone.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, work_fbo_);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, work_fbo_);
  glViewport(0, 0, width, height);
}

void KeptWorld::store_frame(unsigned framebuffer, int width, int height) {
  // In layer mode the work target belongs to the moving part; under a whole world it is free to
  // hold the frame.
  if (mode_ != Mode::Whole) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, work_fbo_);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  frame_ready_ = true;
}

void KeptWorld::show_frame(unsigned framebuffer, int width, int height) {
  copy_color(work_fbo_, framebuffer, work_color_, width, height);
}

void KeptWorld::keep_whole(int width, int height) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, work_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, kept_fbo_);
  // Colour alone, as show_whole() lays back no depth. This overwrites the still part's picture, so
  // the mode has to change with it.
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, work_fbo_);
  mode_ = Mode::Whole;
}

bool KeptWorld::finish(unsigned framebuffer, int width, int height) {
  copy_color(work_fbo_, framebuffer, work_color_, width, height);
  glViewport(0, 0, width, height);
  if (!check_) return true;
  // The first frame over a new still part tells whether its copies can be made.
  check_ = false;
  // prepare() cleared the errors in begin_layer(), so this covers everything since, the draws in
  // between included.
  return glGetError() == GL_NO_ERROR || fail("the still part cannot be copied");
}

}  // namespace engine
