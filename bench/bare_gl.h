/*
 * Opens a window, uploads a fixed scene once and redraws it unchanged on each call. open() has to
 * succeed first: it makes the window and context, and build() then links both programs, works out
 * the camera matrix and fills the vertex buffers. After that draw() only sets state and issues the
 * two draws, and swap() shows the result. GL calls act on the thread's current context, so
 * make_current() has to come first if another context has been current.
 */
#pragma once
// The bare-library counterpart of the renderer: SDL2 and OpenGL 3.3 core with
// nothing of the engine. One lit, fogged instanced draw of 542 cubes (a floor,
// walls, stars, 300 background cubes) and a 10-quad HUD in a second instanced
// draw, the least a frame of this game could cost. Its first frame is what a
// bare program needs from exec to a picture (video start, window, context, two
// shaders, one frame).

#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <string>
#include <vector>

class BareGl {
 public:
  bool open(int width = 540, int height = 960, std::string* error = nullptr) {
    width_ = width;
    height_ = height;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(error, SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_OPENGL);
    if (!window_) return fail(error, SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail(error, SDL_GetError());
    // The swap does not wait for the display's refresh, which would otherwise hold frames to the
    // screen's rate and hide their cost.
    SDL_GL_SetSwapInterval(0);
    return build(error);
  }
  ~BareGl() {
    // This also runs after a failed open(): the members start at zero or null, and GL ignores a
    // request to delete the name 0. The deletes act on the current context, so it has to be this
    // one, and they must come before it is destroyed.
    if (context_) {
      GLuint b[] = {cube_vbo_, inst_vbo_, quad_vbo_};
      glDeleteBuffers(3, b);
      GLuint a[] = {cube_vao_, quad_vao_};
      glDeleteVertexArrays(2, a);
      glDeleteProgram(mesh_);
      glDeleteProgram(ui_);
      SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
  }

  void draw() {
    glViewport(0, 0, width_, height_);
    glClearColor(0.62f, 0.85f, 0.98f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(mesh_);
    glUniformMatrix4fv(glGetUniformLocation(mesh_, "u_view_proj"), 1, GL_FALSE, view_proj_);
    glBindVertexArray(cube_vao_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 36, instances_);
    // The HUD is drawn last with the depth test off, so it covers the cubes whatever their depth;
    // the next draw() turns the test on again.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // The source factor is GL_ONE because the HUD's fragment shader has already multiplied the
    // colour by its alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_);
    glUniform2f(glGetUniformLocation(ui_, "u_screen"), float(width_), float(height_));
    glBindVertexArray(quad_vao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, quads_);
    glBindVertexArray(0);
  }
  void swap() { SDL_GL_SwapWindow(window_); }
  void make_current() { SDL_GL_MakeCurrent(window_, context_); }

 private:
  static bool fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
  }
  static GLuint compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    // The compile result is not read here: a shader that failed makes the link fail, and link()
    // then returns 0, which build() tests for.
    glCompileShader(s);
    return s;
  }
  static GLuint link(const char* vs, const char* fs) {
    GLuint p = glCreateProgram(), v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    return ok ? p : 0;
  }

  // A column-major perspective from a camera behind and above the lane.
  void camera() {
    const float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f), a = float(width_) / float(height_);
    const float n = 0.3f, fa = 400.0f;
    const float pitch = 22.0f * 3.14159265f / 180.0f, c = std::cos(pitch), s = std::sin(pitch);
    // view: translate by -eye, then rotate about x by -pitch (left-handed, +z forward)
    const float ex = -0.5f, ey = 6, ez = -9;
    float view[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
    float tx = -ex, ty = -ey, tz = -ez;
    view[12] = tx;
    view[13] = c * ty - s * tz;
    view[14] = s * ty + c * tz;
    // The 1 in the third column copies view z into w, so w is the distance in front of the camera,
    // which the mesh shader uses for its fog. Depth runs from -1 at z = 0.3 to 1 at z = 400.
    float proj[16] = {f / a, 0, 0, 0, 0, f, 0, 0, 0, 0, (fa + n) / (fa - n), 1, 0, 0, -2 * fa * n / (fa - n),
                      0};
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) sum += proj[k * 4 + row] * view[col * 4 + k];
        view_proj_[col * 4 + row] = sum;
      }
  }

  bool build(std::string* error) {
    // Light runs from 0.55 on faces turned away from it to 1 on a face square to it. Fog starts at
    // w = 60 and is full at 200, so w = 130 gives 0.5.
    const char* mesh_vs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_place;  // centre and uniform size
layout(location = 3) in vec4 i_color;
uniform mat4 u_view_proj;
out vec4 v_color;
out float v_fog;
void main() {
  vec3 p = i_place.xyz + a_pos * i_place.w;
  float light = 0.55 + 0.45 * max(dot(a_normal, normalize(vec3(0.5, 0.7, -0.55))), 0.0);
  v_color = vec4(i_color.rgb * light, 1.0);
  gl_Position = u_view_proj * vec4(p, 1.0);
  v_fog = clamp((gl_Position.w - 60.0) / 140.0, 0.0, 1.0);
})";
    const char* mesh_fs = R"(#version 330 core
in vec4 v_color;
in float v_fog;
out vec4 o;
void main() { o = vec4(mix(v_color.rgb, vec3(0.62, 0.85, 0.98), v_fog), 1.0); })";
    // No corners are stored: gl_VertexID 0 to 3 gives (0,0), (1,0), (0,1) and (1,1), the order a
    // triangle strip needs. Rectangles are in pixels from the bottom left; on a 540 by 960 screen
    // (20, 860) becomes about (-0.93, 0.79).
    const char* ui_vs = R"(#version 330 core
layout(location = 0) in vec4 i_rect;
layout(location = 1) in vec4 i_color;
uniform vec2 u_screen;
out vec4 v_color;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  v_color = i_color;
  gl_Position = vec4((i_rect.xy + corner * i_rect.zw) / u_screen * 2.0 - 1.0, 0.0, 1.0);
})";
    const char* ui_fs = R"(#version 330 core
in vec4 v_color;
out vec4 o;
void main() { o = vec4(v_color.rgb * v_color.a, v_color.a); })";
    mesh_ = link(mesh_vs, mesh_fs);
    ui_ = link(ui_vs, ui_fs);
    if (!mesh_ || !ui_) return fail(error, "the bare shaders did not build");
    camera();

    // A unit cube, 36 vertices with face normals.
    std::vector<float> cube;
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& f : n) {
      // Shifting the normal's components gives two axes at right angles to it: (1, 0, 0) gives u =
      // (0, 0, 1) and v = (0, 1, 0). Halving the sums puts the corners at -0.5 and 0.5, so
      // i_place.w is the cube's edge length.
      float u[3] = {f[1], f[2], f[0]}, v[3] = {f[2], f[0], f[1]};
      const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
      for (const auto& c : corners) {
        for (int k = 0; k < 3; ++k) cube.push_back(0.5f * (f[k] + c[0] * u[k] + c[1] * v[k]));
        for (int k = 0; k < 3; ++k) cube.push_back(f[k]);
      }
    }
    // The instances: the floor (as a row of big cubes), 14 walls of 7, 60 stars,
    // 300 background cubes, the character: 542 in all, padded with floor tiles.
    std::vector<float> inst;
    auto add = [&](float x, float y, float z, float s, float r, float g, float b) {
      inst.insert(inst.end(), {x, y, z, s, r, g, b, 1});
    };
    // Each wall leaves lane i % 8 open: the last, i = 13 at z = 420, has its gap in lane 5.
    for (int i = 0; i < 14; ++i)
      for (int lane = 0; lane < 8; ++lane)
        if (lane != i % 8) add(float(lane) - 3.5f, 0.5f, 30.0f + 30.0f * float(i), 1, 0.95f, 0.45f, 0.4f);
    for (int i = 0; i < 60; ++i)
      add(float(i % 3) * 2 - 2.5f, 1, 8.0f + float(i) * 2.5f, 0.6f, 1, 0.85f, 0.2f);
    for (int i = 0; i < 300; ++i) {
      float side = i % 2 ? 1.0f : -1.0f, s = 0.6f + float(i % 5) * 0.35f;
      add(side * (7 + float(i * 7 % 23)), float(i * 13 % 11) - 3, float(i) * 1.3f, s, 0.8f, 0.7f, 0.75f);
    }
    add(-0.5f, 0.5f, 0, 1, 1, 0.85f, 0.3f);
    // The cubes so far number 98 + 60 + 300 + 1 = 459, so 83 tiles follow. Each is 8 wide with its
    // top at -4 + 4 = 0, and steps of 8 leave no gaps.
    for (int i = 0; inst.size() / 8 < 542; ++i) add(0, -4, float(i) * 8, 8, 0.8f, 0.75f, 1);
    instances_ = GLsizei(inst.size() / 8);

    glGenVertexArrays(1, &cube_vao_);
    glBindVertexArray(cube_vao_);
    glGenBuffers(1, &cube_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, cube_vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cube.size() * sizeof(float)), cube.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    glGenBuffers(1, &inst_vbo_);
    // glVertexAttribPointer() records the buffer bound at that moment, so locations 0 and 1 keep
    // reading the cube while 2 and 3 read this buffer.
    glBindBuffer(GL_ARRAY_BUFFER, inst_vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(inst.size() * sizeof(float)), inst.data(), GL_STATIC_DRAW);
    // Locations 2 and 3 are the halves of an 8-float record, 32 bytes apart, at offsets 0 and 16.
    // A divisor of 1 moves them on once per cube, not per vertex.
    for (GLuint a = 2; a < 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(size_t(a - 2) * 16));
      glVertexAttribDivisor(a, 1);
    }

    // The HUD: 10 quads (score panels, a bar and its fill, a pause button).
    std::vector<float> quads;
    // The division i / 5 is between integers, so the quads form two rows of five, at y = 860 and y
    // = 800.
    for (int i = 0; i < 10; ++i)
      quads.insert(quads.end(),
                   {20.0f + float(i % 5) * 100, 860.0f - float(i / 5) * 60, 90, 50, 0.1f, 0.1f, 0.2f, 0.6f});
    quads_ = GLsizei(quads.size() / 8);
    glGenVertexArrays(1, &quad_vao_);
    glBindVertexArray(quad_vao_);
    glGenBuffers(1, &quad_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(float)), quads.data(), GL_STATIC_DRAW);
    for (GLuint a = 0; a < 2; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(size_t(a) * 16));
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return true;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  int width_ = 540, height_ = 960;
  GLuint mesh_ = 0, ui_ = 0, cube_vao_ = 0, cube_vbo_ = 0, inst_vbo_ = 0, quad_vao_ = 0, quad_vbo_ = 0;
  GLsizei instances_ = 0, quads_ = 0;
  // Stored column by column, as glUniformMatrix4fv() expects with GL_FALSE, and worked out once
  // from the size given to open().
  float view_proj_[16] = {};
};
