#include "engine/web/web_event_pump.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <string>

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";
// Touches and the mouse are taken on the whole page: a swipe that starts in the
// margins beside the game (a tablet held sideways) steers it too.
const char* const kPage = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;

// The names the game and play scripts use, from the DOM's key value.
std::string key_name(const char* key) {
  std::string k = key;
  // The size counts UTF-8 bytes, so a letter such as "é" has size 2 and reaches the last return,
  // which normalizes it the same way.
  if (k.size() == 1) {
    char c = k[0];
    if (c == ' ') return "space";
    return normalize_key_name(k);
  }
  if (k == "ArrowLeft") return "left";
  if (k == "ArrowRight") return "right";
  if (k == "ArrowUp") return "up";
  if (k == "ArrowDown") return "down";
  if (k == "Escape" || k == "GoBack" || k == "BrowserBack") return "escape";
  if (k == "Enter") return "return";
  return normalize_key_name(k);  // "Tab" -> "tab", "Backspace" -> "backspace"
}

// Touch-screen fingers, kept clear of the mouse and the injected fingers.
PointerKey finger_key(long identifier) { return (uint64_t(identifier) & ((1ull << 32) - 1)) | (1ull << 60); }

// A point of the page's window (CSS pixels) in the canvas's pixels, y up. Points
// beside the canvas fall outside its size.
Vec2 page_pixels(double client_x, double client_y, const WebEventPump& pump) {
  const InputSystem& input = *pump.input();
  // clang-format off
  double left = EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().left; });
  double top = EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().top; });
  double width = EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().width; });
  // clang-format on
  // The canvas's pixels per CSS pixel (the device's ratio, give or take the rounding).
  float r = width > 0 ? float(input.screen_width() / width) : pump.device_pixel_ratio();
  return {float(client_x - left) * r, float(input.screen_height()) - float(client_y - top) * r};
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* data) {
  auto* pump = static_cast<WebEventPump*>(data);
  InputSystem* input = pump->input();
  if (!input) return EM_TRUE;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    PointerKey key = finger_key(t.identifier);
    Vec2 p = page_pixels(double(t.clientX), double(t.clientY), *pump);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        input->pointer_down(key, p);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        input->pointer_move(key, p);
        break;
      case EMSCRIPTEN_EVENT_TOUCHEND:
        input->pointer_up(key, p);
        break;
      default:
        input->pointer_cancel(key);
        break;
    }
  }
  return EM_TRUE;  // no scrolling, zooming or made-up mouse events
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* data) {
  auto* pump = static_cast<WebEventPump*>(data);
  InputSystem* input = pump->input();
  if (!input) return EM_FALSE;
  Vec2 p = page_pixels(double(e->clientX), double(e->clientY), *pump);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button == 0) input->pointer_down(WebEventPump::kMouse, p);
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (e->buttons & 1) input->pointer_move(WebEventPump::kMouse, p);
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button == 0) input->pointer_up(WebEventPump::kMouse, p);
      break;
    default:
      break;
  }
  return EM_TRUE;
}

EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void* data) {
  auto* pump = static_cast<WebEventPump*>(data);
  InputSystem* input = pump->input();
  if (!input || e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;  // leave the browser its shortcuts
  std::string name = key_name(e->key);
  // A held key is reported once, but its repeats still reach the return below, or a held arrow
  // would scroll the page.
  if (!e->repeat) input->key_pressed(name);
  // Arrows and space would scroll the page.
  return name == "left" || name == "right" || name == "up" || name == "down" || name == "space";
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
  static_cast<WebEventPump*>(data)->set_visible(!e->hidden);
  return EM_FALSE;
}

// Hands the page's events to `pump`, or to nothing (nullptr).
void listen(WebEventPump* pump) {
  const auto touch = pump ? on_touch : nullptr;
  const auto mouse = pump ? on_mouse : nullptr;
  const auto key = pump ? on_key : nullptr;
  const auto visibility = pump ? on_visibility : nullptr;
  emscripten_set_touchstart_callback(kPage, pump, EM_FALSE, touch);
  emscripten_set_touchmove_callback(kPage, pump, EM_FALSE, touch);
  emscripten_set_touchend_callback(kPage, pump, EM_FALSE, touch);
  emscripten_set_touchcancel_callback(kPage, pump, EM_FALSE, touch);
  emscripten_set_mousedown_callback(kPage, pump, EM_FALSE, mouse);
  emscripten_set_mousemove_callback(kPage, pump, EM_FALSE, mouse);
  // A drag that leaves the window still ends when the button comes up.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, pump, EM_FALSE, mouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, pump, EM_FALSE, key);
  emscripten_set_visibilitychange_callback(pump, EM_FALSE, visibility);
}

}  // namespace

WebEventPump::WebEventPump() {
  listen(this);
  EmscriptenVisibilityChangeEvent v;
  if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) visible_ = !v.hidden;
}

WebEventPump::~WebEventPump() { listen(nullptr); }

// Fingers are canceled only on the change from visible to hidden, since their release may never be
// seen by a hidden page. Being told "hidden" twice cancels once.
void WebEventPump::set_visible(bool visible) {
  if (!visible && visible_ && input_) input_->cancel_all();
  visible_ = visible;
}

bool WebEventPump::focused() const {
  // The page holds the game while a phone is sideways (page.js).
  return visible_ && EM_ASM_INT({ return Module.grHeld && Module.grHeld() ? 1 : 0; }) == 0;
}

void WebEventPump::fit_canvas(InputSystem& input) {
  double css_w = 0, css_h = 0;
  emscripten_get_element_css_size(kCanvas, &css_w, &css_h);
  ratio_ = float(emscripten_get_device_pixel_ratio());
  int w = int(std::lround(css_w * ratio_)), h = int(std::lround(css_h * ratio_));
  // The browser's own device-pixel size of the canvas where it tells it (page.js):
  // at a ratio such as 2.625 the product above can be a pixel off, and the
  // browser would rescale every frame.
  // clang-format off
  int exact_w = EM_ASM_INT({ return Module.grCanvasPixels ? Module.grCanvasPixels[0] : 0; });
  int exact_h = EM_ASM_INT({ return Module.grCanvasPixels ? Module.grCanvasPixels[1] : 0; });
  // clang-format on
  // (A browser that emulates a ratio may tell its CSS size instead: not taken.)
  if (exact_w > 0 && exact_h > 0 && std::abs(exact_w - w) <= 2 && std::abs(exact_h - h) <= 2) {
    w = exact_w;
    h = exact_h;
  }
  if (w <= 0 || h <= 0) return;
  int cw = 0, ch = 0;
  emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
  if (cw != w || ch != h) emscripten_set_canvas_element_size(kCanvas, w, h);
  if (input.screen_width() != w || input.screen_height() != h) input.set_screen_size(w, h);
}

void WebEventPump::poll(InputSystem& input) {
  input_ = &input;
  input.set_touch_screen(EM_ASM_INT({ return Module.grTouchScreen ? 1 : 0; }) != 0);
  fit_canvas(input);
}

}  // namespace engine
