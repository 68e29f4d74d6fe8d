// Draws a RenderFrame with OpenGL 3.3 core or GLES 3.0 (shaders within GLSL ES 3.00). Needs a
// current context; internal to the sdl_gl backend.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace hr::gl {

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and makes the buffers; false (logged) on failure.
  bool Init(bool gles);
  // Draws the frame into the bound framebuffer of size width x height. Returns the draw calls made.
  int Draw(const RenderFrame& frame);
  // Reads the bound framebuffer, top row first.
  void ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const;

 private:
  struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    uint64_t version = 0;
  };
  struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    GLint U(const char* name);
  };
  bool Build(Program& p, const char* vs, const char* fs, const char* name);
  MeshBuffers& BuffersFor(const Mesh& mesh);
  void BindInstances(MeshBuffers& mb, size_t firstInstance);
  void DrawPass(const RenderFrame& frame, const CameraPass& pass);
  void DrawShadows(const CameraPass& pass);
  void DrawDynamic(const CameraPass& pass);
  void DrawUi(const RenderFrame& frame);
  void EnsureShadowMap();
  void EnsureAtlas();

  std::string header_;
  Program lit_, sky_, dynamic_, ui_, shadow_;
  std::unordered_map<uint64_t, MeshBuffers> meshes_;
  GLuint instanceVbo_ = 0;
  GLuint dynamicVao_ = 0, dynamicVbo_ = 0, dynamicEbo_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0, uiEbo_ = 0;
  GLuint emptyVao_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  GLuint atlasTex_ = 0, whiteTex_ = 0;
  uint64_t atlasVersion_ = 0;
  std::vector<float> instanceScratch_;
  int drawCalls_ = 0;
  bool ready_ = false;
  static constexpr int kShadowSize = 2048;
};

}  // namespace hr::gl
