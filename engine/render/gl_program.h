#pragma once
// A linked GLSL program (needs a current GL context). Shaders are written in
// GLSL 330 core in a way that also reads as GLSL ES 300 (explicit attribute
// locations, no fixed-function state, precision statements).

#include <string>
#include <unordered_map>

namespace engine {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; on failure returns false with the driver's log in `error`.
  [[nodiscard]] bool build(const char* name, const char* vertex_src, const char* fragment_src,
                           std::string& error);
  void use() const;
  int uniform(const char* name);  // cached; -1 when the program has no such uniform
  unsigned id() const { return id_; }

 private:
  unsigned id_ = 0;
  std::unordered_map<std::string, int> uniforms_;
};

}  // namespace engine
