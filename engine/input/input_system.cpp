/*
 * Collects touches, key presses and focus loss as they arrive between frames and publishes them as
 * a fixed snapshot for one frame. Keys and the focus flag are double-buffered: injection fills the
 * pending half and next_frame() moves it to the half the getters read, while touches queue in the
 * tracker. Direction keys also become synthetic swipes, after the player's bindings have been
 * consulted. The free functions in namespace input forward to the current system and fall back to
 * fixed defaults when there is none. Bindings are global to the process, so they outlast any one
 * system.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/ref.h"

namespace engine {
namespace {
InputSystem* g_current = nullptr;

// The player's own keys for the moves (input::bind_key), by input::Move; empty: none.
std::string g_bound[5];

// The move a key is bound to, if any.
bool bound_move(std::string_view key, input::Move& out) {
  // Slots are indexed by the numeric value of input::Move. Unbound slots are skipped, so an empty
  // key name matches nothing.
  for (int m = 0; m < 5; ++m)
    if (!g_bound[m].empty() && g_bound[m] == key) {
      out = static_cast<input::Move>(m);
      return true;
    }
  return false;
}
}  // namespace

std::string normalize_key_name(std::string_view name) {
  std::string out(name);
  // tolower needs a value in unsigned char's range; a negative char would be undefined behaviour.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool key_swipe(std::string_view name, Swipe& out) {
  std::string n = normalize_key_name(name);
  // A key the player bound does its move alone, whatever it did before.
  if (input::Move m; bound_move(n, m)) {
    // Returning here keeps a default key from swiping once it is bound to Pause: with "a" as the
    // pause key, "a" no longer goes left.
    if (m == input::Move::Pause) return false;
    out = m == input::Move::Left    ? Swipe::Left
          : m == input::Move::Right ? Swipe::Right
          : m == input::Move::Jump  ? Swipe::Up
                                    : Swipe::Down;
    return true;
  }
  if (n == "left" || n == "a")
    out = Swipe::Left;
  else if (n == "right" || n == "d")
    out = Swipe::Right;
  else if (n == "up" || n == "w")
    out = Swipe::Up;
  else if (n == "down" || n == "s")
    out = Swipe::Down;
  else
    return false;
  return true;
}

InputSystem::InputSystem() { g_current = this; }

InputSystem::~InputSystem() {
  // Destroying a system that is not current leaves the current one in place; no earlier system is
  // restored otherwise.
  if (g_current == this) g_current = nullptr;
}

InputSystem* InputSystem::current() { return g_current; }

void InputSystem::make_current() { g_current = this; }

void InputSystem::begin_frame(World& world) {
  (void)world;
  // Polling comes first so that what the source delivers now shows in this frame, not the next.
  if (source_) source_->poll(*this);
  next_frame();
}

void InputSystem::next_frame() {
  tracker_.next_frame();
  // After the swap the pending list holds last frame's keys, so it must be cleared or they would
  // show again.
  keys_.swap(pending_keys_);
  pending_keys_.clear();
  focus_lost_ = focus_lost_pending_;
  focus_lost_pending_ = false;
}

void InputSystem::set_screen_size(int width, int height) {
  if (size_held_) return;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

void InputSystem::hold_screen_size(int width, int height) {
  // Lifted for a moment because set_screen_size() ignores calls while the size is held; a later
  // hold can thus replace an earlier one.
  size_held_ = false;
  set_screen_size(width, height);
  size_held_ = true;
}

void InputSystem::cancel_all() {
  tracker_.cancel_all();
  // Keys already published for this frame stay readable.
  pending_keys_.clear();
}

void InputSystem::lose_focus() {
  cancel_all();
  focus_lost_pending_ = true;
}

void InputSystem::inject_touch(TouchPhase phase, float x, float y, int finger) {
  // Finger 0 is the script's first finger; the others sit past the swipe's.
  PointerKey key =
      finger <= 0 ? kScriptFinger : kSwipeFinger + PointerKey(std::min(finger, kScriptFingers - 1));
  // Finger 1 maps to kSwipeFinger + 1 and 12 is clamped to 9, so no scripted finger shares the
  // swipe's own key.
  tracker_.queue_phase(key, phase, {x, y});
}

void InputSystem::inject_key(std::string_view name, bool swipe) {
  std::string n = normalize_key_name(name);
  // A repeated key is listed once per frame, but each call still queues its own swipe below.
  if (std::find(pending_keys_.begin(), pending_keys_.end(), n) == pending_keys_.end())
    pending_keys_.push_back(n);
  Swipe dir;
  if (swipe && key_swipe(n, dir)) inject_swipe(dir);
  // The player's pause key is the back key too.
  if (input::Move m; swipe && bound_move(n, m) && m == input::Move::Pause &&
                     std::find(pending_keys_.begin(), pending_keys_.end(), "escape") == pending_keys_.end())
    pending_keys_.push_back("escape");
}

void InputSystem::inject_swipe(Swipe direction) {
  // At 540 x 960 the centre is (270, 480) and the reach 135, so Right ends at (405, 480) and Up at
  // (270, 615). Vertical swipes use the width too.
  Vec2 centre{width_ * 0.5f, height_ * 0.5f};
  float reach = width_ * 0.25f;
  Vec2 offset = direction == Swipe::Up     ? Vec2{0, reach}
                : direction == Swipe::Down ? Vec2{0, -reach}
                : direction == Swipe::Left ? Vec2{-reach, 0}
                                           : Vec2{reach, 0};
  tracker_.queue_phase(kSwipeFinger, TouchPhase::Began, centre);
  tracker_.queue_phase(kSwipeFinger, TouchPhase::Moved, centre + offset);
  tracker_.queue_phase(kSwipeFinger, TouchPhase::Ended, centre + offset);
}

bool InputSystem::key_down(std::string_view name) const {
  std::string n = normalize_key_name(name);
  return std::find(keys_.begin(), keys_.end(), n) != keys_.end();
}

}  // namespace engine

// The game's view (platform/input.h).
namespace input {
namespace {
const std::vector<Touch>& no_touches() {
  // Static, so the reference handed out stays valid after the return.
  static const std::vector<Touch> none;
  return none;
}
}  // namespace

const std::vector<Touch>& touches() {
  auto* in = engine::InputSystem::current();
  return in ? in->touches() : no_touches();
}

int touch_count() { return int(touches().size()); }

Touch get_touch(int index) {
  const auto& t = touches();
  if (index < 0 || index >= int(t.size()))
    platform_check_failed("input::get_touch index out of range", std::to_string(index).c_str());
  return t[std::size_t(index)];
}

bool key_down(std::string_view name) {
  auto* in = engine::InputSystem::current();
  return in && in->key_down(name);
}

void bind_key(Move move, std::string_view key) {
  std::string k = engine::normalize_key_name(key);
  // One move a key: binding it here takes it from any other move.
  for (std::string& b : engine::g_bound)
    if (b == k) b.clear();
  // Stored after the clearing loop, so rebinding a move to its present key keeps it. An empty key
  // leaves the move unbound.
  engine::g_bound[static_cast<int>(move)] = k;
}

std::string bound_key(Move move) { return engine::g_bound[static_cast<int>(move)]; }

std::string first_key_down() {
  auto* in = engine::InputSystem::current();
  return in && !in->keys().empty() ? in->keys().front() : std::string();
}

bool focus_lost() {
  auto* in = engine::InputSystem::current();
  return in && in->focus_lost();
}

int screen_width() {
  auto* in = engine::InputSystem::current();
  return in ? in->screen_width() : 540;
}

int screen_height() {
  auto* in = engine::InputSystem::current();
  return in ? in->screen_height() : 960;
}

bool touch_screen() {
  auto* in = engine::InputSystem::current();
  return in && in->touch_screen();
}

}  // namespace input
