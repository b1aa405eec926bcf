/*
 * get and set each wrap one local value in a FieldAccess and pass it through the component's
 * reflect(). The value() overloads funnel into a copy, in or out, made only when name, type and
 * depth all match. A visitor serves one pass, since found_ is not reset.
 */
#pragma once
// Reads and writes a component's reflected fields by their code names, so tests
// can reach private state the way dumps show it. Top-level fields only.

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/component.h"

namespace game_test {

template <class T>
class FieldAccess : public Reflector {
 public:
  FieldAccess(std::string_view name, T* value, bool write) : name_(name), value_(value), write_(write) {}
  bool found() const { return found_; }

  void value(const char* n, int& v) override { visit(n, v); }
  void value(const char* n, float& v) override { visit(n, v); }
  void value(const char* n, bool& v) override { visit(n, v); }
  void value(const char* n, std::string& v) override { visit(n, v); }
  void value(const char* n, Vec2& v) override { visit(n, v); }
  void value(const char* n, Vec3& v) override { visit(n, v); }
  void value(const char* n, Quat& v) override { visit(n, v); }
  void value(const char* n, Color& v) override { visit(n, v); }
  void value(const char* n, ObjectRef& v) override { visit(n, v); }
  // T must be exactly Component* here; a derived pointer type matches nothing, so get and set
  // throw.
  void value(const char* n, ComponentRefBase& v) override {
    if constexpr (std::is_same_v<T, Component*>) {
      if (match(n)) write_ ? (void)v.assign(*value_) : (void)(*value_ = v.get_base());
    }
  }
  void value(const char* n, TemplateRef& v) override { visit(n, v); }
  void value(const char* n, AudioClipRef& v) override { visit(n, v); }
  void value(const char* n, SpriteRef& v) override { visit(n, v); }
  // Inside a list or record depth_ is above 0, so an element's field with the wanted name is
  // passed over.
  std::size_t begin_list(const char*, std::size_t size) override {
    ++depth_;
    return size;
  }
  void end_list() override { --depth_; }
  void begin_record(const char*) override { ++depth_; }
  void end_record() override { --depth_; }

 private:
  bool match(const char* n) {
    // The null test comes before the comparison, which would otherwise build a string_view from a
    // null pointer.
    if (depth_ != 0 || !n || name_ != n) return false;
    found_ = true;
    return true;
  }
  template <class U>
  void visit(const char* n, U& v) {
    // No conversion: get<float> on an int field never reaches match, so found_ stays false and get
    // throws.
    if constexpr (std::is_same_v<T, U>) {
      if (match(n)) write_ ? (void)(v = *value_) : (void)(*value_ = v);
    }
  }

  std::string_view name_;
  T* value_;
  bool write_;
  bool found_ = false;
  int depth_ = 0;
};

// get<float>(pc, "_playerSpeed"); a component reference reads as Component*.
template <class T>
T get(Component& c, std::string_view name) {
  T out{};
  FieldAccess<T> a(name, &out, false);
  c.reflect(a);
  if (!a.found())
    throw std::runtime_error("no field " + std::string(name) + " of that type on " + c.type_name());
  return out;
}

// T is deduced from the argument: 1 sets only int fields, so a float field needs 1.0f.
template <class T>
void set(Component& c, std::string_view name, T value) {
  FieldAccess<T> a(name, &value, true);
  c.reflect(a);
  if (!a.found())
    throw std::runtime_error("no field " + std::string(name) + " of that type on " + c.type_name());
}

}  // namespace game_test
