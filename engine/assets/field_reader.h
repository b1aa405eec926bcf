#pragma once
// Fills a component's (or record's) reflected fields from a JSON object.
//
// Fields absent from the JSON keep their values (the construction defaults).
// Keys that reflect() does not visit are "unknown_field". The first problem is
// kept with its file and JSON pointer; after it nothing more is written.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/load_error.h"
#include "platform/reflect.h"

namespace engine {

// Turns the texts of references into handles. Each call returns the problem,
// if any: a LoadError with an empty `file` is placed at the field being read;
// one with a file (an error inside a template) is passed on as it is, with the
// field's place added to its "used at" chain.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  virtual std::optional<LoadError> object(const std::string& path, ObjectRef& out) = 0;
  virtual std::optional<LoadError> component(const std::string& path, ComponentRefBase& out) = 0;
  virtual std::optional<LoadError> template_ref(const std::string& path, TemplateRef& out) = 0;
  // `kind` is "sound" or "picture".
  virtual std::optional<LoadError> asset(const std::string& path, const char* kind) = 0;
};

class JsonFieldReader : public Reflector {
 public:
  // `fields` must outlive the reader. `label` names the component type in
  // messages. Keys in `reserved` (at the top level) are not fields.
  JsonFieldReader(const nlohmann::json& fields, std::string file, std::string pointer, std::string label,
                  RefResolver& refs, std::vector<std::string> reserved = {"type", "enabled"});

  // Only object and component references are written (a second pass that
  // replaces the handles of a first one).
  void set_refs_only(bool refs_only) { refs_only_ = refs_only; }

  // Call after reflect(): reports unknown keys at the top level.
  LoadStatus finish();
  bool failed() const { return error_.has_value(); }

  using Reflector::value;
  void value(const char* name, int& v) override;
  void value(const char* name, float& v) override;
  void value(const char* name, bool& v) override;
  void value(const char* name, std::string& v) override;
  void value(const char* name, Vec2& v) override;
  void value(const char* name, Vec3& v) override;
  void value(const char* name, Quat& v) override;
  void value(const char* name, Color& v) override;
  void value(const char* name, ObjectRef& v) override;
  void value(const char* name, ComponentRefBase& v) override;
  void value(const char* name, TemplateRef& v) override;
  void value(const char* name, AudioClipRef& v) override;
  void value(const char* name, SpriteRef& v) override;
  void enum_value(const char* name, int& v, const char* const* names, std::size_t count) override;
  void count(const char* name, int& v, int limit) override;
  std::size_t begin_list(const char* name, std::size_t current_size) override;
  std::size_t begin_counted_list(const char* name, std::size_t current_size, std::size_t limit) override;
  void end_list() override;
  void begin_record(const char* name) override;
  void end_record() override;

 private:
  struct Frame {
    enum Kind { Object, Array, Skip } kind;
    const nlohmann::json* node;
    std::string pointer;
    std::size_t next = 0;              // next element of an array
    std::vector<std::string> visited;  // field names reflect() asked for
  };
  // Where a value sits; its JSON pointer is only spelled out for errors and
  // nested lists and records.
  struct Place {
    const std::string* base = nullptr;
    const char* key = nullptr;  // nullptr: an element `index` of an array
    std::size_t index = 0;
    std::string str() const;
  };
  // The JSON value of the field being visited, or nullptr (absent, or skipping).
  const nlohmann::json* next(const char* name, Place& pointer);
  template <class T, class Decode>
  void read(const char* name, T& v, Decode decode);
  // A reference field: null empties it (`clear`), a path is handed to
  // `resolve`, which returns what is wrong with it; `what` names the kind in
  // messages. Asset references wait for the full read (`handle`).
  template <class Clear, class Resolve>
  void reference(const char* name, const char* what, bool handle, Clear clear, Resolve resolve);
  void fail(const std::string& pointer, Problem p);
  void fail(const std::string& pointer, LoadError e);
  void check_unknown(const Frame& f, const std::vector<std::string>& reserved);

  std::string file_, label_;
  RefResolver& refs_;
  std::vector<std::string> reserved_;
  std::vector<Frame> stack_;
  std::optional<LoadError> error_;
  bool refs_only_ = false;
};

}  // namespace engine
