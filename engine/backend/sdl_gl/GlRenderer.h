// Draws a RenderFrame with OpenGL 3.3 core or GLES 3.0 (shaders within GLSL ES 3.00). Needs a
// current context; internal to the sdl_gl backend.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl_gl/Gl.h"
#include "engine/render/RenderFrame.h"

namespace hr::gl {

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and makes the buffers; false (logged) on failure. With samples > 1 the
  // frame is drawn into a multisampled target of its own (up to what the context offers) and
  // resolved into the window; with 0 it is drawn into the window's framebuffer directly (which may
  // be multisampled itself: windowSamples).
  bool Init(bool gles, int samples = 0, int windowSamples = 0);
  // Draws the frame (width x height) and leaves it in the window's framebuffer. Returns the draw calls made.
  int Draw(const RenderFrame& frame);
  // Reads the last frame drawn, top row first.
  void ReadPixels(int width, int height, std::vector<uint8_t>& rgba);
  // The samples per pixel the frame is drawn with (1: none).
  int Samples() const { return ownSamples_ > 1 ? ownSamples_ : std::max(windowSamples_, 1); }
  // The context is gone with every object in it: forget them without deleting (their names may
  // belong to a new context by now).
  void Abandon() { ready_ = false; }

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
  // depthSeen: a later pass tests against this pass's depth, so it must be cleared even when this
  // pass draws nothing.
  void DrawPass(const RenderFrame& frame, const CameraPass& pass, bool depthSeen);
  void DrawShadows(const CameraPass& pass);
  void DrawDynamic(const CameraPass& pass);
  void DrawUi(const RenderFrame& frame);
  void EnsureShadowMap();
  void EnsureAtlas();
  // The multisampled target and its single-sample resolve at this size; false when unusable.
  bool EnsureTarget(int width, int height);
  void DeleteTarget();
  void BindTarget() const;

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
  int ownSamples_ = 0, windowSamples_ = 0;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
  std::vector<float> instanceScratch_;
  int drawCalls_ = 0;
  bool ready_ = false;
  bool gles_ = false;
  static constexpr int kShadowSize = 2048;
};

}  // namespace hr::gl
