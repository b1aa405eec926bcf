#pragma once
// Writes reflected fields as JSON, in the notation of scene files: what dumps
// show of every component.

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/reflect.h"

namespace engine {

class JsonFieldWriter : public Reflector {
 public:
  // Fields are added to `out` (made an object), in reflect() order.
  explicit JsonFieldWriter(nlohmann::ordered_json& out);

  using Reflector::value;
  void value(const char* name, int& v) override;
  void value(const char* name, float& v) override;
  void value(const char* name, bool& v) override;
  void value(const char* name, std::string& v) override;
  void value(const char* name, Vec2& v) override;
  void value(const char* name, Vec3& v) override;
  void value(const char* name, Quat& v) override;
  void value(const char* name, Color& v) override;
  void value(const char* name, ObjectRef& v) override;         // its path, or null
  void value(const char* name, ComponentRefBase& v) override;  // "path#Type", or null
  void value(const char* name, TemplateRef& v) override;       // the asset path, or null
  void value(const char* name, AudioClipRef& v) override;
  void value(const char* name, SpriteRef& v) override;
  void enum_value(const char* name, int& v, const char* const* names, std::size_t count) override;
  std::size_t begin_list(const char* name, std::size_t current_size) override;
  void end_list() override;
  void begin_record(const char* name) override;
  void end_record() override;

 private:
  nlohmann::ordered_json& put(const char* name, nlohmann::ordered_json v);
  std::vector<nlohmann::ordered_json*> stack_;
};

}  // namespace engine
