#include "game/progression/level_loader.h"

#include <algorithm>

#include "platform/network.h"
#include "platform/time.h"

namespace {

// What dumps show of the background load. Files never set it: the load exists
// only once the component runs, so values read from a file are dropped.
struct OperationView {
  const AsyncSceneLoad* load = nullptr;
  void reflect(Reflector& r) {
    float progress = load ? load->progress() : 0.0f;
    bool allowSceneActivation = load && load->allow_activation();
    bool isDone = load && load->is_done();
    r.value("progress", progress);
    r.value("allowSceneActivation", allowSceneActivation);
    r.value("isDone", isDone);
  }
};

}  // namespace

void LevelLoader::reflect(Reflector& r) {
  r.value("loadingText", loadingText);
  r.value("progressBar", progressBar);
  r.value("_time", _time);
  OperationView view{_operation.get()};
  r.value("_operation", view);
}

void LevelLoader::start() {
  start_routine(LoadAsynchronously());
  start_routine(LoadingTextChanger());
}

Routine LevelLoader::LoadAsynchronously() {
  _operation = scene::load_async("Game");
  _operation->set_allow_activation(false);
  while (!_operation->is_done()) {
    _time += game_time::delta_time();
    // Once let through the load is never held again: both tests only allow.
    if (internet_reachability() == Reachability::NotReachable) _operation->set_allow_activation(true);
    if (_time >= HoldSeconds) _operation->set_allow_activation(true);
    ShowProgress();
    co_await next_frame();
  }
}

Routine LevelLoader::LoadingTextChanger() {
  for (;;) {
    for (const char* text : {"LOADING.", "LOADING..", "LOADING..."}) {
      if (loadingText) loadingText->set_text(text);
      co_await wait_seconds(TextSeconds);
    }
  }
}

void LevelLoader::ShowProgress() {
  if (!progressBar) return;
  // The bar shows the whole wait: the load (which stops at 0.9 while it waits
  // to be let through) and the hold, whichever is further behind, so it keeps
  // moving until the game scene is shown instead of sitting full.
  const float ready = std::clamp(_operation->progress() / 0.9f, 0.0f, 1.0f);
  const float held = _operation->allow_activation() ? 1.0f : std::clamp(_time / HoldSeconds, 0.0f, 1.0f);
  const float share = std::min(ready, held);
  progressBar->set_value(progressBar->min_value + share * (progressBar->max_value - progressBar->min_value));
}
