#pragma once
// Components that write their hooks into a shared log, for the core's tests.

#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"

struct HookLog {
  std::vector<std::string> lines;
  void add(const std::string& who, const char* hook) { lines.push_back(who + "." + hook); }
  // The lines of one hook kind, e.g. every "update".
  std::vector<std::string> only(const std::string& hook) const {
    std::vector<std::string> out;
    for (auto& l : lines)
      if (l.size() > hook.size() && l.compare(l.size() - hook.size(), hook.size(), hook) == 0 &&
          l[l.size() - hook.size() - 1] == '.')
        out.push_back(l);
    return out;
  }
  void clear() { lines.clear(); }
};

inline HookLog& hook_log() {
  static HookLog log;
  return log;
}

// Logs every hook as "<label>.<hook>"; optional callbacks run inside a hook.
class Probe : public Component {
  GR_COMPONENT(Probe)
 public:
  std::string label = "probe";
  std::function<void(Probe&)> on_awake, on_start, on_update, on_fixed, on_late;
  int fired = 0;

  void reflect(Reflector& r) override {
    r.value("label", label);
    r.method("Fire", &Probe::Fire);
    r.method("Other", &Probe::Other);
  }
  void Fire() {
    ++fired;
    hook_log().add(label, "Fire");
  }
  void Other() { hook_log().add(label, "Other"); }

  void awake() override { log("awake", on_awake); }
  void on_enable() override { hook_log().add(label, "on_enable"); }
  void start() override { log("start", on_start); }
  void update() override { log("update", on_update); }
  void fixed_update() override { log("fixed_update", on_fixed); }
  void late_update() override { log("late_update", on_late); }
  void on_disable() override { hook_log().add(label, "on_disable"); }
  void on_destroy() override { hook_log().add(label, "on_destroy"); }

 private:
  void log(const char* hook, const std::function<void(Probe&)>& fn) {
    hook_log().add(label, hook);
    if (fn) fn(*this);
  }
};

#include "support/test_world.h"

// A Probe whose label (and callbacks, through `setup`) are set before its awake.
inline Probe* add_probe(TestWorld& w, GameObject* o, std::string label,
                        const std::function<void(Probe&)>& setup = {}) {
  engine::ObjectBatch batch(w.world());
  Probe* p = w.add<Probe>(o);
  p->label = std::move(label);
  if (setup) setup(*p);
  batch.commit();
  return p;
}
