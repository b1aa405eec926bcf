#pragma once
// The process-wide registry of component types and of the game's static fields.
//
// Each engine folder registers its component types in
// `engine::register_<folder>_types(TypeRegistry&)` (declared in
// engine/<folder>/<folder>_types.h), and engine::register_engine_types() (engine/app/
// engine_types.h) calls them all; the game registers in register_game_types(). The
// app and the test fixture call those two with engine::types(). Registering again is harmless: a
// type's factory is replaced, a static keeps the program-start value taken at its
// first registration (so a test fixture may register in every test).

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/component.h"

namespace engine {

// The bindable methods of one component type, from its reflect() (Reflector::method).
struct MethodTable {
  using Fn = std::function<void(Component&)>;
  std::vector<std::pair<std::string, Fn>> methods;  // in reflect() order
  const Fn* find(std::string_view name) const;
};

enum class StaticKind { Int, Float, Bool, String, Vec3 };
using StaticValue = std::variant<int, float, bool, std::string, Vec3>;

struct StaticField {
  std::string name;  // "Class.field"
  StaticKind kind;
  void* address;      // the field itself (int*, float*, bool*, std::string*, Vec3*)
  StaticValue start;  // program-start value

  StaticValue current() const;
  void set(const StaticValue& v) const;  // v must hold the field's kind
};

class Registry : public TypeRegistry {
 public:
  void add_component(const char* type_name, std::unique_ptr<Component> (*create)(),
                     std::size_t size) override;
  void add_static(const char* name, int* v) override;
  void add_static(const char* name, float* v) override;
  void add_static(const char* name, bool* v) override;
  void add_static(const char* name, std::string* v) override;
  void add_static(const char* name, Vec3* v) override;

  bool has_component(std::string_view type_name) const;
  // A fresh instance (no object, no hooks); nullptr when the type is unknown.
  std::unique_ptr<Component> make(std::string_view type_name) const;
  using Factory = std::unique_ptr<Component> (*)();
  // The factory behind make(); nullptr when the type is unknown.
  Factory factory(std::string_view type_name) const;
  // sizeof the registered type; 0 when the type is unknown.
  std::size_t size_of(std::string_view type_name) const;
  // Counts registrations, so callers that keep factories know when to look again.
  unsigned registrations() const { return registrations_; }
  std::vector<std::string> component_names() const;  // sorted

  // Statics in registration order.
  const std::vector<StaticField>& statics() const { return statics_; }
  const StaticField* find_static(std::string_view name) const;
  // Writes every static's program-start value back.
  void reset_statics() const;

  // The method table of `component`'s type, built once per type name from its
  // reflect() (which must only read the component: the probe changes nothing).
  const MethodTable& methods(Component& component);

 private:
  void add_static_field(const char* name, StaticKind kind, void* address, StaticValue start);
  struct Type {
    Factory make = nullptr;
    std::size_t size = 0;
  };
  std::map<std::string, Type, std::less<>> factories_;
  unsigned registrations_ = 0;
  std::vector<StaticField> statics_;
  std::map<std::string, MethodTable, std::less<>> methods_;
};

Registry& types();

}  // namespace engine
