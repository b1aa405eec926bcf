/*
 * Builds a GLSL program from two source strings in build(), which hands the driver's log back
 * through `error`, and then owns that program until the destructor deletes it; use() and uniform()
 * work on what build() left in id_.
 */
#include "engine/render/gl_program.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine {

namespace {

// What the driver wrote about a shader or a program, read through that kind's
// pair of calls.
template <class GetParameter, class GetLog>
std::string info_log(GLuint id, GetParameter get_parameter, GetLog get_log) {
  GLint len = 0;
  get_parameter(id, GL_INFO_LOG_LENGTH, &len);
  // One char more than reported, all zero to start with: a driver with no log reports 0, and the
  // result is then an empty string.
  std::vector<char> log(size_t(len) + 1);
  get_log(id, len, nullptr, log.data());
  return log.data();
}

GLuint compile(GLenum kind, const char* src, const char* name, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
            " shader: " + info_log(s, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* name, const char* vertex_src, const char* fragment_src,
                      std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex_src, name, error);
  if (!vs) return false;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_src, name, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Still attached, the shaders are merely marked for deletion here and go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = std::string(name) + " program: " + info_log(id_, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(id_);
    id_ = 0;
    return false;
  }
  return true;
}

void GlProgram::use() const { glUseProgram(id_); }

int GlProgram::uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  int loc = glGetUniformLocation(id_, name);
  // A miss is kept too: -1 goes into the map, so a name the program lacks is asked of the driver
  // once.
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace engine
