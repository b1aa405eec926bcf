#pragma once
// GLSL sources of the renderer. Each body follows kShaderPrelude, which is
// "#version 330 core" on desktop; the bodies use only what GLSL ES 300 has too.

namespace engine::shaders {

extern const char* const kPrelude;

// Lit, fogged meshes drawn instanced: per-vertex position, normal, colour and
// face coordinates; per-instance model matrix and colour.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;

// The distant layer (scenery far out in the fog): the mesh inputs, lit and
// fogged per vertex, so each pixel costs next to nothing.
extern const char* const kDistantVertex;
extern const char* const kDistantFragment;

// Lines and trails: camera-facing ribbons built on the CPU, unlit, fogged.
extern const char* const kRibbonVertex;
extern const char* const kRibbonFragment;

// UI quads drawn instanced: solid, rounded (signed distance), circles, glyphs
// from the font atlas and pictures from the picture atlas.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace engine::shaders
