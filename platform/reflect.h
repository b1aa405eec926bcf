#pragma once
// Reflection of component fields and methods.
//
// Every component lists its fields (by their code names) and its bindable methods
// in reflect(). The same description drives the scene loader (fields are filled
// from JSON), dumps (fields are written out), template copies (references into the
// copied tree are remapped) and the per-type method table used by named timers and
// button bindings. A game component reflects every field of its class, private
// ones included, so a dump shows its whole state.

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

class Component;
class Reflector;

template <class T>
concept Reflectable = requires(T t, Reflector& r) {
  t.reflect(r);
};

class Reflector {
 public:
  virtual ~Reflector() = default;

  // One call per field. `name` is nullptr for the elements of a list.
  virtual void value(const char* name, int& v) = 0;
  virtual void value(const char* name, float& v) = 0;
  virtual void value(const char* name, bool& v) = 0;
  virtual void value(const char* name, std::string& v) = 0;
  virtual void value(const char* name, Vec2& v) = 0;
  virtual void value(const char* name, Vec3& v) = 0;
  virtual void value(const char* name, Quat& v) = 0;  // Euler degrees in files and dumps
  virtual void value(const char* name, Color& v) = 0;
  virtual void value(const char* name, ObjectRef& v) = 0;
  virtual void value(const char* name, ComponentRefBase& v) = 0;
  virtual void value(const char* name, TemplateRef& v) = 0;
  virtual void value(const char* name, AudioClipRef& v) = 0;
  virtual void value(const char* name, SpriteRef& v) = 0;

  // Lists: begin_list receives the current size and returns the size the list
  // must have (a loader returns the file's length, a writer the size it got);
  // then every element is reported with a null name, then end_list.
  virtual std::size_t begin_list(const char* name, std::size_t current_size) = 0;
  virtual void end_list() = 0;

  // Plain records (such as a sound entry) nested in a field.
  virtual void begin_record(const char* name) = 0;
  virtual void end_record() = 0;

  // Enums that files and dumps write by name: `names` lists the enumerators in
  // declaration order (from 0). Readers also take the number; the default keeps
  // the plain int behaviour.
  virtual void enum_value(const char* name, int& v, const char* const* names, std::size_t count) {
    (void)names;
    (void)count;
    value(name, v);
  }

  // A count of things a component makes or walks (objects it creates, entries it
  // places): a file may not give more than `limit`, so that no content can make
  // the game hang or run out of memory. Writers and copies see a plain value.
  virtual void count(const char* name, int& v, int limit) {
    (void)limit;
    value(name, v);
  }
  // A list whose every entry costs work (each one placed on every level): a file
  // may not give more than `limit` entries. Otherwise begin_list.
  virtual std::size_t begin_counted_list(const char* name, std::size_t current_size, std::size_t limit) {
    (void)limit;
    return begin_list(name, current_size);
  }

  // Bindable methods: named timers and button clicks find methods here.
  virtual void method(const char* name, std::function<void(Component&)> fn) {
    (void)name;
    (void)fn;
  }

  // Convenience overloads, not to be overridden.
  template <class T>
  requires std::is_enum_v<T>
  void value(const char* name, T& v) {
    int i = static_cast<int>(v);
    value(name, i);
    v = static_cast<T>(i);
  }
  // r.value("align", align, {"Left", "Center", "Right"});
  template <class T, std::size_t N>
  requires std::is_enum_v<T>
  void value(const char* name, T& v, const char* const (&names)[N]) {
    int i = static_cast<int>(v);
    enum_value(name, i, names, N);
    v = static_cast<T>(i);
  }
  template <class T>
  requires std::is_base_of_v<ComponentRefBase, T>
  void value(const char* name, std::vector<T>& list) {
    list.resize(begin_list(name, list.size()));
    for (auto& e : list) value(nullptr, static_cast<ComponentRefBase&>(e));
    end_list();
  }
  template <class T>
  requires(!std::is_base_of_v<ComponentRefBase, T> &&
           !std::is_same_v<T, bool>) void value(const char* name, std::vector<T>& list) {
    list.resize(begin_list(name, list.size()));
    for (auto& e : list) value(nullptr, e);
    end_list();
  }
  // r.counted_list("PowerUps", PowerUps, kMaxPowerUps);
  template <class T>
  void counted_list(const char* name, std::vector<T>& list, std::size_t limit) {
    list.resize(begin_counted_list(name, list.size(), limit));
    for (auto& e : list) value(nullptr, e);
    end_list();
  }
  template <Reflectable T>
  void value(const char* name, T& record) {
    begin_record(name);
    record.reflect(*this);
    end_record();
  }

  template <class C>
  void method(const char* name, void (C::*fn)()) {
    method(name, [fn](Component& c) { (static_cast<C&>(c).*fn)(); });
  }
};
