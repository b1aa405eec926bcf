/*
 * Holds what the engine looks up by name: component factories with their sizes, registered static
 * variables with their start values, and the callable methods of each component type. Factories
 * and statics are filled in by registration calls. Method tables are built on demand, by running a
 * component's reflect through a visitor that collects methods and ignores fields, and are then
 * kept for that type name.
 */
#include "engine/core/type_registry.h"

#include <algorithm>

#include "engine/core/field_visitor.h"

namespace engine {

namespace {

// Sees only the methods; leaves every field as it is.
class MethodCollector final : public FieldVisitor {
 public:
  explicit MethodCollector(MethodTable& table) : table_(table) {}
  void method(const char* name, std::function<void(Component&)> fn) override {
    // Keeps names unique in the table, so find can stop at its first match. The last binding of a
    // name wins, which means a class has to reflect its base before binding its own methods.
    for (auto& [n, f] : table_.methods)
      if (n == name) {
        f = std::move(fn);  // a derived class's binding replaces the base's
        return;
      }
    table_.methods.emplace_back(name, std::move(fn));
  }

 private:
  MethodTable& table_;
};

}  // namespace

const MethodTable::Fn* MethodTable::find(std::string_view name) const {
  for (auto& [n, f] : methods)
    if (n == name) return &f;
  return nullptr;
}

StaticValue StaticField::current() const {
  // The casts rely on kind matching the real type behind address; the add_static overloads pair
  // the two.
  switch (kind) {
    case StaticKind::Int:
      return *static_cast<int*>(address);
    case StaticKind::Float:
      return *static_cast<float*>(address);
    case StaticKind::Bool:
      return *static_cast<bool*>(address);
    case StaticKind::String:
      return *static_cast<std::string*>(address);
    case StaticKind::Vec3:
      return *static_cast<Vec3*>(address);
  }
  // Reached only if kind holds a value outside the listed kinds.
  return 0;
}

void StaticField::set(const StaticValue& v) const {
  // Compares the variant's index with the kind's number, so StaticKind must list its kinds in the
  // same order as StaticValue lists its alternatives. Reordering just one of them would make this
  // check reject correct values.
  if (static_cast<size_t>(v.index()) != static_cast<size_t>(kind))
    platform_check_failed("static set with the wrong kind of value", name.c_str());
  switch (kind) {
    case StaticKind::Int:
      *static_cast<int*>(address) = std::get<int>(v);
      break;
    case StaticKind::Float:
      *static_cast<float*>(address) = std::get<float>(v);
      break;
    case StaticKind::Bool:
      *static_cast<bool*>(address) = std::get<bool>(v);
      break;
    case StaticKind::String:
      *static_cast<std::string*>(address) = std::get<std::string>(v);
      break;
    case StaticKind::Vec3:
      *static_cast<Vec3*>(address) = std::get<Vec3>(v);
      break;
  }
}

void Registry::add_component(const char* type_name, std::unique_ptr<Component> (*create)(),
                             std::size_t size) {
  if (!type_name || !create) platform_check_failed("add_component", "null type name or factory");
  // Registering a name again replaces its factory and size, yet still raises the registration
  // count, which counts calls and not distinct types.
  factories_[type_name] = Type{create, size};
  ++registrations_;
}

void Registry::add_static_field(const char* name, StaticKind kind, void* address, StaticValue start) {
  if (!name || !address) platform_check_failed("add_static", "null name or address");
  for (const StaticField& f : statics_) {
    if (f.name != name) continue;
    // The same field again keeps its first program-start value.
    if (f.address != address || f.kind != kind)
      platform_check_failed("static registered twice for different fields", name);
    return;
  }
  // Only the address is kept, so the variable must live as long as the registry uses it.
  statics_.push_back({name, kind, address, std::move(start)});
}

void Registry::add_static(const char* name, int* v) {
  // The value at registration becomes the start value that reset_statics restores. A null pointer
  // is not read here but passed on, so that add_static_field can report it by name.
  add_static_field(name, StaticKind::Int, v, v ? StaticValue(*v) : StaticValue());
}
void Registry::add_static(const char* name, float* v) {
  add_static_field(name, StaticKind::Float, v, v ? StaticValue(*v) : StaticValue());
}
void Registry::add_static(const char* name, bool* v) {
  add_static_field(name, StaticKind::Bool, v, v ? StaticValue(*v) : StaticValue());
}
void Registry::add_static(const char* name, std::string* v) {
  add_static_field(name, StaticKind::String, v, v ? StaticValue(*v) : StaticValue());
}
void Registry::add_static(const char* name, Vec3* v) {
  add_static_field(name, StaticKind::Vec3, v, v ? StaticValue(*v) : StaticValue());
}

bool Registry::has_component(std::string_view type_name) const {
  return factories_.find(type_name) != factories_.end();
}

Registry::Factory Registry::factory(std::string_view type_name) const {
  auto it = factories_.find(type_name);
  // Null means the type is not registered; callers must test it before calling.
  return it == factories_.end() ? nullptr : it->second.make;
}

std::size_t Registry::size_of(std::string_view type_name) const {
  auto it = factories_.find(type_name);
  // 0 stands for an unregistered type.
  return it == factories_.end() ? 0 : it->second.size;
}

std::unique_ptr<Component> Registry::make(std::string_view type_name) const {
  auto it = factories_.find(type_name);
  return it == factories_.end() ? nullptr : it->second.make();
}

std::vector<std::string> Registry::component_names() const {
  std::vector<std::string> out;
  for (auto& [name, type] : factories_) out.push_back(name);
  return out;
}

const StaticField* Registry::find_static(std::string_view name) const {
  for (const StaticField& f : statics_)
    if (f.name == name) return &f;
  return nullptr;
}

void Registry::reset_statics() const {
  // Goes through set, so each start value is checked against its field's kind again.
  for (const StaticField& f : statics_) f.set(f.start);
}

const MethodTable& Registry::methods(Component& component) {
  // Looks up by the component's own type name, and the first component seen of a type provides the
  // table for all later ones. Its reflect must therefore bind the same methods for every instance,
  // and each type needs a distinct name.
  auto it = methods_.find(std::string_view(component.type_name()));
  if (it != methods_.end()) return it->second;
  MethodTable table;
  MethodCollector collector(table);
  component.reflect(collector);
  return methods_.emplace(component.type_name(), std::move(table)).first->second;
}

Registry& types() {
  // Built on the first call, so registrations that run during static initialization in other
  // source files find it ready.
  static Registry registry;
  return registry;
}

}  // namespace engine
