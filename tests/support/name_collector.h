/*
 * Each naming hook appends the name it is handed to one vector and leaves the value alone. Nesting
 * is flattened, as the end hooks do nothing: a record's name is followed by those of its fields.
 * Names pile up if one collector visits several components.
 */
#pragma once
// NameCollector: the field names a component reflects, in reflect() order, as a
// dump or a scene file sees them (list and record names included).
//
//   NameCollector names;
//   component.reflect(names);
//   EXPECT_TRUE(names.has("visible"));

#include <algorithm>
#include <string>
#include <vector>

#include "platform/component.h"

class NameCollector : public Reflector {
 public:
  std::vector<std::string> names;

  // Compares whole names, case included; n must not be null.
  bool has(const char* n) const { return std::find(names.begin(), names.end(), n) != names.end(); }

  void value(const char* n, int&) override { add(n); }
  void value(const char* n, float&) override { add(n); }
  void value(const char* n, bool&) override { add(n); }
  void value(const char* n, std::string&) override { add(n); }
  void value(const char* n, Vec2&) override { add(n); }
  void value(const char* n, Vec3&) override { add(n); }
  void value(const char* n, Quat&) override { add(n); }
  void value(const char* n, Color&) override { add(n); }
  void value(const char* n, ObjectRef&) override { add(n); }
  void value(const char* n, ComponentRefBase&) override { add(n); }
  void value(const char* n, TemplateRef&) override { add(n); }
  void value(const char* n, AudioClipRef&) override { add(n); }
  void value(const char* n, SpriteRef&) override { add(n); }
  // The size goes back unchanged, and the list's name lands ahead of whatever its elements report.
  std::size_t begin_list(const char* n, std::size_t size) override {
    add(n);
    return size;
  }
  void end_list() override {}
  void begin_record(const char* n) override { add(n); }
  void end_record() override {}

 private:
  void add(const char* n) {
    // Unnamed entries are skipped, as a std::string cannot be built from null; repeated names are
    // kept.
    if (n) names.push_back(n);
  }
};
