#pragma once
// A Reflector that does nothing with any field and keeps every list's size: the
// base for visitors that care about a few kinds only (the method table builder,
// a test that flips one flag).

#include "platform/reflect.h"

namespace engine {

class FieldVisitor : public Reflector {
 public:
  void value(const char*, int&) override {}
  void value(const char*, float&) override {}
  void value(const char*, bool&) override {}
  void value(const char*, std::string&) override {}
  void value(const char*, Vec2&) override {}
  void value(const char*, Vec3&) override {}
  void value(const char*, Quat&) override {}
  void value(const char*, Color&) override {}
  void value(const char*, ObjectRef&) override {}
  void value(const char*, ComponentRefBase&) override {}
  void value(const char*, TemplateRef&) override {}
  void value(const char*, AudioClipRef&) override {}
  void value(const char*, SpriteRef&) override {}
  std::size_t begin_list(const char*, std::size_t n) override { return n; }
  void end_list() override {}
  void begin_record(const char*) override {}
  void end_record() override {}
  using Reflector::method;
  using Reflector::value;
};

}  // namespace engine
