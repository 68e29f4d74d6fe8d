/*
 * Turns a RenderFrame into GL calls. Init builds the shader programs, vertex layouts and shadow
 * map, and Draw then runs the camera passes in order, the UI over them, and a resolve into the
 * window when the renderer has its own multisampled target. Each pass puts its instances into one
 * shared buffer, which both the shadow draw and the main draw read by offset, so the upload comes
 * first. Mesh buffers, the font atlas and the multisampled target are made or refreshed when a
 * draw finds them absent or out of date. The methods share GL's global state, so each sets or
 * restores what the next relies on.
 */
#include "engine/backend/sdl_gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/backend/sdl_gl/Shaders.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"

namespace hr::gl {

namespace {

using namespace shaders;

// Returns 0 on failure, which GL never gives out as a shader name, so Build can test the result as
// a flag. The caller owns the shader that is returned.
GLuint Compile(GLenum type, const std::string& src, const char* name) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Errorf("GlRenderer: the {} shader '{}' failed to compile: {}",
                type == GL_VERTEX_SHADER ? "vertex" : "fragment", name, log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Per instance: model matrix (16 floats), colour (4), normal matrix columns (3 x 4).
constexpr GLsizei kInstanceStride = sizeof(float) * 32;
// The sky reaches its top colour where the view direction rises this far (the sine of about 7 degrees):
// a pale band over the horizon, the blue above it, as the camera sees it from behind the character.
constexpr float kSkyRise = 0.12f;

}  // namespace

// Looks a location up once per program and keeps it. A name the linked program lacks is cached as
// -1, which the glUniform calls ignore, so a uniform the GLSL compiler dropped does no harm. The
// cache holds while the program is not linked again.
GLint GlRenderer::Program::U(const char* name) {
  auto it = uniforms.find(name);
  if (it != uniforms.end()) return it->second;
  const GLint loc = glGetUniformLocation(id, name);
  uniforms.emplace(name, loc);
  return loc;
}

// Needs header_ set first, since it is put in front of both sources. Both shaders are compiled
// before either is checked, so one run logs the errors of both.
bool GlRenderer::Build(Program& p, const char* vs, const char* fs, const char* name) {
  GLuint v = Compile(GL_VERTEX_SHADER, header_ + vs, name);
  GLuint f = Compile(GL_FRAGMENT_SHADER, header_ + fs, name);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  // Attached shaders are only marked for deletion here; GL frees them together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    Log::Errorf("GlRenderer: the shader program '{}' failed to link: {}", name, log);
    return false;
  }
  return true;
}

// Needs the context that made the objects to be current. Names still 0, such as the atlas texture
// before a font is loaded, are ignored by the glDelete calls.
GlRenderer::~GlRenderer() {
  // ready_ is set at the end of Init and cleared by Abandon; after Abandon no GL call may be made
  // here.
  if (!ready_) return;
  for (auto& [id, mb] : meshes_) {
    glDeleteVertexArrays(1, &mb.vao);
    glDeleteBuffers(1, &mb.vbo);
    glDeleteBuffers(1, &mb.ebo);
  }
  for (GLuint* b : {&instanceVbo_, &dynamicVbo_, &dynamicEbo_, &uiVbo_, &uiEbo_}) glDeleteBuffers(1, b);
  for (GLuint* a : {&dynamicVao_, &uiVao_, &emptyVao_}) glDeleteVertexArrays(1, a);
  for (GLuint* t : {&shadowTex_, &atlasTex_, &whiteTex_}) glDeleteTextures(1, t);
  glDeleteFramebuffers(1, &shadowFbo_);
  for (Program* p : {&lit_, &sky_, &dynamic_, &ui_, &shadow_}) glDeleteProgram(p->id);
  DeleteTarget();
}

// Used on a resize, on an incomplete target and at destruction. It may be called when only some of
// the objects exist, or none.
void GlRenderer::DeleteTarget() {
  for (GLuint* f : {&msaaFbo_, &resolveFbo_})
    if (*f) glDeleteFramebuffers(1, f);
  for (GLuint* r : {&msaaColor_, &msaaDepth_, &resolveColor_})
    if (*r) glDeleteRenderbuffers(1, r);
  // Zeroed names and size make EnsureTarget see that there is no target and build a new one.
  msaaFbo_ = resolveFbo_ = msaaColor_ = msaaDepth_ = resolveColor_ = 0;
  targetWidth_ = targetHeight_ = 0;
}

// Called at the start of each multisampled frame; it does work when the frame size changed or no
// target exists yet. It leaves framebuffer 0 bound, so Draw calls BindTarget after it.
bool GlRenderer::EnsureTarget(int width, int height) {
  if (ownSamples_ <= 1) return false;
  if (msaaFbo_ && width == targetWidth_ && height == targetHeight_) return true;
  DeleteTarget();
  // A sample count of 1 takes plain storage, which is what the resolve copy needs to be readable.
  auto renderbuffer = [&](GLuint& rb, GLsizei samples, GLenum format) {
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 1)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  };
  renderbuffer(msaaColor_, ownSamples_, GL_RGBA8);
  // Colour and depth must have the same sample count, or the framebuffer is incomplete.
  renderbuffer(msaaDepth_, ownSamples_, GL_DEPTH24_STENCIL8);
  renderbuffer(resolveColor_, 1, GL_RGBA8);
  glGenFramebuffers(1, &msaaFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
  const bool msaaOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glGenFramebuffers(1, &resolveFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  const bool resolveOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (!msaaOk || !resolveOk) {
    Log::Errorf("GlRenderer: the {}x multisampled target is incomplete; drawing without multisampling", ownSamples_);
    DeleteTarget();
    // Turns the renderer's own target off for good: BindTarget, the resolve in Draw, ReadPixels
    // and Samples all go by this count and fall back to the window.
    ownSamples_ = 0;
    return false;
  }
  targetWidth_ = width;
  targetHeight_ = height;
  return true;
}

// Binds what the frame is drawn into. It must follow EnsureTarget, which may replace msaaFbo_ or
// set ownSamples_ to 0.
void GlRenderer::BindTarget() const { glBindFramebuffer(GL_FRAMEBUFFER, ownSamples_ > 1 ? msaaFbo_ : 0); }

// The multisampled target is not made here, because its size is first known in Draw.
bool GlRenderer::Init(bool gles, int samples, int windowSamples) {
  windowSamples_ = windowSamples;
  ownSamples_ = 0;
  if (samples > 1) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Asking for 4 where the context offers 2 gives 2; where it offers 1, the next line makes it 0
    // and the frame goes straight to the window.
    ownSamples_ = std::min(samples, static_cast<int>(most));
    if (ownSamples_ <= 1) ownSamples_ = 0;
  }
  gles_ = gles;
  // GLSL wants #version before anything else, so this goes in front of each source. GLES fragment
  // shaders have no default precision for float or sampler2DShadow, hence the extra lines there.
  header_ = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                 : "#version 330 core\n";
  if (!Build(lit_, kLitVs, kLitFs, "lit") || !Build(sky_, kSkyVs, kSkyFs, "sky") ||
      !Build(dynamic_, kDynamicVs, kDynamicFs, "dynamic") || !Build(ui_, kUiVs, kUiFs, "ui") ||
      !Build(shadow_, kShadowVs, kShadowFs, "shadow"))
    return false;

  // The instance buffer has no vertex array of its own: BindInstances points each mesh's vertex
  // array into it.
  glGenBuffers(1, &instanceVbo_);
  // A core profile refuses to draw with no vertex array bound, so the sky, which reads no vertex
  // attributes, binds this empty one.
  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &dynamicVao_);
  glGenBuffers(1, &dynamicVbo_);
  glGenBuffers(1, &dynamicEbo_);
  glBindVertexArray(dynamicVao_);
  // glVertexAttribPointer records the array buffer bound at the time of the call, so this bind
  // must come before the pointers below.
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  // The element buffer binding is stored in the vertex array itself. DrawDynamic and DrawUi rely
  // on that: they bind the vertex array and upload indices without binding the element buffer.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicEbo_);
  const GLsizei ds = sizeof(DynamicVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynamicVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiEbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo_);
  const GLsizei us = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, local)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, shape)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, fill)));
  // Unbinding keeps later element buffer binds from changing the UI's vertex array.
  glBindVertexArray(0);

  // A one-texel atlas until fonts are loaded, so the sampler always has something bound.
  glGenTextures(1, &whiteTex_);
  glBindTexture(GL_TEXTURE_2D, whiteTex_);
  const uint8_t white = 255;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
  // The default minification filter expects mipmaps; with level 0 alone the texture would be
  // incomplete and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  EnsureShadowMap();
  ready_ = true;
  return true;
}

// Makes a depth-only texture and its framebuffer once; their size is fixed, so they never follow
// the window.
void GlRenderer::EnsureShadowMap() {
  if (shadowTex_) return;
  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  // With the compare mode below, linear filtering blends the results of four depth comparisons,
  // not the depths, which softens shadow edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  // A lookup passes where the reference depth is at or nearer than the stored one, that is, where
  // nothing closer to the light was drawn.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // With no colour attachment the draw and read buffers must be none, or GL 3.3 reports the
  // framebuffer incomplete. Both settings belong to the framebuffer object, so they are made once.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("GlRenderer: the shadow framebuffer is incomplete; shadows are off");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Uploads the whole atlas again whenever its version differs from the last one uploaded. Until a
// font is loaded it does nothing, and DrawUi uses the white texel.
void GlRenderer::EnsureAtlas() {
  FontAtlas& atlas = FontAtlas::Shared();
  if (!atlas.IsLoaded() || atlas.Version() == atlasVersion_) return;
  if (!atlasTex_) glGenTextures(1, &atlasTex_);
  glBindTexture(GL_TEXTURE_2D, atlasTex_);
  // Rows are packed at one byte a texel. Under the default alignment of 4, an atlas 510 wide would
  // be read as 512 bytes a row and come out slanted.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas.EnsurePixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  atlasVersion_ = atlas.Version();
}

// Finds the mesh's buffers by its id, making them at first use and filling them again when the
// mesh's version changes. The reference stays valid while other meshes are added, as unordered_map
// does not move its elements.
GlRenderer::MeshBuffers& GlRenderer::BuffersFor(const Mesh& mesh) {
  MeshBuffers& mb = meshes_[mesh.Id()];
  if (mb.vao && mb.version == mesh.Version()) return mb;
  if (!mb.vao) {
    glGenVertexArrays(1, &mb.vao);
    glGenBuffers(1, &mb.vbo);
    glGenBuffers(1, &mb.ebo);
  }
  // Bound before the buffers, so that the element buffer and the attributes are recorded in this
  // mesh's vertex array.
  glBindVertexArray(mb.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mb.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(MeshVertex)),
               mesh.Vertices().data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mb.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
               mesh.Indices().data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  // Attributes 2 to 9 are the per-instance ones: four matrix columns, the colour and three normal
  // columns. A divisor of 1 moves them on once per instance. Their pointers are left to
  // BindInstances, which must run before a draw.
  for (GLuint a = 2; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  mb.count = static_cast<GLsizei>(mesh.Indices().size());
  mb.version = mesh.Version();
  return mb;
}

// Points the per-instance attributes at the batch's first instance. GL 3.3 and GLES 3.0 have no
// base-instance draw, so the offset goes into the pointers. With first = 3 the base is 3 x 128 =
// 384 bytes: the matrix starts at 384, the colour at 448 and the normal columns at 464, 480 and
// 496.
void GlRenderer::BindInstances(MeshBuffers& mb, size_t first) {
  glBindVertexArray(mb.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t base = first * static_cast<size_t>(kInstanceStride);
  for (GLuint k = 0; k < 4; ++k)
    glVertexAttribPointer(2 + k, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + k * 16));
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + 64));
  for (GLuint k = 0; k < 3; ++k)
    glVertexAttribPointer(7 + k, 3, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + 80 + k * 16));
}

namespace {

// A batch counts even when it has no instances, so the answer can be a needless yes, which costs a
// clear but never loses one.
bool DrawsDepthTested(const CameraPass& pass) { return !pass.batches.empty() || !pass.dynamicIndices.empty(); }

// Whether a pass after `index` tests against the depth left by it: the first later pass that draws
// anything does, unless it clears the depth first.
bool DepthSeenLater(const RenderFrame& frame, size_t index) {
  // Say pass 0 draws the world, pass 1 nothing and pass 2 more meshes. If neither later pass
  // clears depth, the answer for pass 0 is true; if pass 1 clears it, false.
  for (size_t j = index + 1; j < frame.passes.size(); ++j) {
    const CameraPass& later = frame.passes[j];
    if (later.clearDepth) return false;
    if (DrawsDepthTested(later)) return true;
  }
  return false;
}

}  // namespace

// Returns 0 without touching GL until Init has succeeded. Passes are drawn in the order of the
// frame, so a later one covers an earlier one where they overlap.
int GlRenderer::Draw(const RenderFrame& frame) {
  drawCalls_ = 0;
  if (!ready_) return 0;
  EnsureAtlas();
  // This may set ownSamples_ to 0 on failure, so the count is tested again before the resolve
  // below.
  if (ownSamples_ > 1) EnsureTarget(frame.width, frame.height);
  BindTarget();
#ifdef GL_MULTISAMPLE
  if (!gles_) glEnable(GL_MULTISAMPLE);  // desktop GL's switch; always on in GLES
#endif
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, frame.width, frame.height);
  if (frame.passes.empty()) {
    // Nothing to look through: the sky colour, so an empty scene is not mistaken for a hang.
    glBindVertexArray(emptyVao_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(sky_.id);
    glUniform3f(sky_.U("uTop"), frame.light.skyTop.r, frame.light.skyTop.g, frame.light.skyTop.b);
    glUniform3f(sky_.U("uBottom"), frame.light.skyBottom.r, frame.light.skyBottom.g, frame.light.skyBottom.b);
    // With 0 here the camera uniforms that DrawPass sets for the sky are left alone, as there is
    // no camera to take them from.
    glUniform1f(sky_.U("uHorizon"), 0.0f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
  }
  for (size_t i = 0; i < frame.passes.size(); ++i) DrawPass(frame, frame.passes[i], DepthSeenLater(frame, i));
  DrawUi(frame);
  glBindVertexArray(0);
  glUseProgram(0);
  if (ownSamples_ > 1) {
    // Resolve into a single-sample copy (kept for captures), then copy that to the window:
    // a multisampled blit must go to a buffer of the same format, which the window may not have.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    // A multisampled blit may not scale, so source and target rectangles are equal.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  return drawCalls_;
}

// Draws the pass's casters into the shadow map from the light's view. DrawPass must have uploaded
// the instances already. The viewport is left at the map's size, and the caller sets its own
// afterwards.
void GlRenderer::DrawShadows(const CameraPass& pass) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  // Only the texels the camera's fragments can sample are cleared and drawn: the rest of the map is
  // never read, and filling all of it is much of a software renderer's frame. The margin covers the
  // lit shader's taps (0.8 texel out, each filtered over its 2 x 2 neighbours) and rounding.
  constexpr int kMargin = 4;
  const Vector4& bounds = pass.shadowBounds;
  // Maps -1..1 to texels, rounding and widening outwards. In a map of 2048, a low bound of -0.5
  // gives 512 - 4 = 508 and a high bound of 0.5 gives 1536 + 4 = 1540; the clamp keeps both inside
  // the map.
  const auto texel = [](float ndc, bool up) {
    const float t = (ndc * 0.5f + 0.5f) * static_cast<float>(kShadowSize);
    const int i = static_cast<int>(up ? std::ceil(t) : std::floor(t)) + (up ? kMargin : -kMargin);
    return std::clamp(i, 0, kShadowSize);
  };
  const int x0 = texel(bounds.x, false), y0 = texel(bounds.y, false);
  const int x1 = texel(bounds.z, true), y1 = texel(bounds.w, true);
  glEnable(GL_SCISSOR_TEST);
  // glClear obeys the scissor box but not the viewport. A negative size is a GL error that would
  // leave the old box in place, so inverted bounds become an empty box.
  glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light, more on steep slopes, so that a lit surface does
  // not shadow itself through rounding.
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(shadow_.id);
  glUniformMatrix4fv(shadow_.U("uShadowVP"), 1, GL_FALSE, &pass.shadowViewProjection[0][0]);
  size_t first = 0;
  for (const MeshBatch& b : pass.batches) {
    const size_t n = b.instances.size();
    if (n && b.castShadows && !b.transparent) {
      MeshBuffers& mb = BuffersFor(*b.mesh);
      BindInstances(mb, first);
      glDrawElementsInstanced(GL_TRIANGLES, mb.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
      ++drawCalls_;
    }
    // Skipped batches count too, because the instance buffer holds every batch of the pass in
    // order.
    first += n;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
  BindTarget();
}

// The order matters: instances are uploaded, shadows drawn from them, then the viewport is
// cleared, and sky, opaque batches, transparent batches and dynamic geometry follow.
void GlRenderer::DrawPass(const RenderFrame& frame, const CameraPass& pass, bool depthSeen) {
  // All instances of the pass in one upload; batches draw from their offset.
  instanceScratch_.clear();
  for (const MeshBatch& b : pass.batches) {
    for (const MeshInstance& i : b.instances) {
      const float* m = &i.model[0][0];
      instanceScratch_.insert(instanceScratch_.end(), m, m + 16);
      instanceScratch_.insert(instanceScratch_.end(), {i.color.r, i.color.g, i.color.b, i.color.a});
      // The inverse transpose keeps normals perpendicular under uneven scale: a model stretched by
      // 2 along x gives 0.5 for x here. Translation plays no part, hence the 3 x 3 matrix.
      const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(i.model)));
      // Each column is padded to four floats, so an instance takes 16 + 4 + 12 = 32 floats,
      // matching kInstanceStride and the offsets in BindInstances.
      for (int c = 0; c < 3; ++c) instanceScratch_.insert(instanceScratch_.end(), {n[c].x, n[c].y, n[c].z, 0.0f});
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceScratch_.size() * sizeof(float)),
               instanceScratch_.empty() ? nullptr : instanceScratch_.data(), GL_STREAM_DRAW);

  bool anyCaster = false;
  // Uses the same test as the loop in DrawShadows, so a pass without casters skips the shadow map
  // altogether.
  for (const MeshBatch& b : pass.batches) anyCaster |= !b.instances.empty() && b.castShadows && !b.transparent;
  const bool shadows = pass.shadows && anyCaster && shadowFbo_;
  if (shadows) DrawShadows(pass);

  BindTarget();
  glViewport(pass.viewportX, pass.viewportY, pass.viewportWidth, pass.viewportHeight);
  // Confines the clear to this camera's part of the target; without it one camera's clear would
  // wipe the others' pictures.
  glEnable(GL_SCISSOR_TEST);
  glScissor(pass.viewportX, pass.viewportY, pass.viewportWidth, pass.viewportHeight);
  // Clears are skipped where nothing could see them: the sky covers every sample of the viewport,
  // and the depth of a pass that draws nothing depth-tested (the UI camera's) is needed only by a
  // later pass that keeps it. A software renderer fills every sample of a cleared buffer, a good
  // part of its frame.
  GLbitfield clear = 0;
  if (pass.clearColor && !pass.drawSky) {
    glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  if (pass.clearDepth && (DrawsDepthTested(pass) || depthSeen)) {
    // glClear leaves depth untouched while depth writes are off.
    glDepthMask(GL_TRUE);
    clear |= GL_DEPTH_BUFFER_BIT;
  }
  if (clear) glClear(clear);
  // Must be off again before the resolve in Draw, since blits are cut by the scissor box too.
  glDisable(GL_SCISSOR_TEST);

  const LightData& L = frame.light;
  if (pass.drawSky) {
    // The sky neither tests nor writes depth (GL writes none while the test is off), so everything
    // drawn later lands over it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(sky_.id);
    glUniform3f(sky_.U("uTop"), L.skyTop.r, L.skyTop.g, L.skyTop.b);
    glUniform3f(sky_.U("uBottom"), L.skyBottom.r, L.skyBottom.g, L.skyBottom.b);
    const Matrix4x4 inverse = glm::inverse(pass.projection * pass.view);
    glUniform1f(sky_.U("uHorizon"), 1.0f);
    glUniformMatrix4fv(sky_.U("uInvViewProj"), 1, GL_FALSE, &inverse[0][0]);
    glUniform3f(sky_.U("uCamPos"), pass.position.x, pass.position.y, pass.position.z);
    glUniform1f(sky_.U("uSkyRise"), kSkyRise);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
  }

  const Matrix4x4 viewProj = pass.projection * pass.view;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glUseProgram(lit_.id);
  glUniformMatrix4fv(lit_.U("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniformMatrix4fv(lit_.U("uShadowVP"), 1, GL_FALSE, &pass.shadowViewProjection[0][0]);
  glUniform3f(lit_.U("uLightDir"), L.direction.x, L.direction.y, L.direction.z);
  glUniform3f(lit_.U("uLightColor"), L.color.r * L.intensity, L.color.g * L.intensity, L.color.b * L.intensity);
  glUniform3f(lit_.U("uAmbient"), L.ambient.r, L.ambient.g, L.ambient.b);
  glUniform1f(lit_.U("uShadowOn"), shadows ? 1.0f : 0.0f);
  glUniform1f(lit_.U("uShadowStrength"), L.shadowStrength);
  glUniform3f(lit_.U("uCamPos"), pass.position.x, pass.position.y, pass.position.z);
  glUniform3f(lit_.U("uFogColor"), L.skyBottom.r, L.skyBottom.g, L.skyBottom.b);
  // Keeps the range at least 0.01 wide: a start and end both at 50 become 50 and 50.01, so the fog
  // never spans zero distance.
  glUniform2f(lit_.U("uFogRange"), L.fogStart, std::max(L.fogEnd, L.fogStart + 0.01f));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glUniform1i(lit_.U("uShadowMap"), 0);

  size_t first = 0;
  // Opaque batches go first and write depth. Transparent ones then test against it without
  // writing, so they are hidden behind solid objects but do not hide each other. They are blended
  // in the order of pass.batches; nothing is sorted here.
  for (int transparentPass = 0; transparentPass < 2; ++transparentPass) {
    if (transparentPass) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    // Both rounds walk every batch, so offsets restart. Batches of 3, 2 and 4 instances begin at
    // 0, 3 and 5 whether or not this round draws them.
    first = 0;
    for (const MeshBatch& b : pass.batches) {
      const size_t n = b.instances.size();
      if (n && b.transparent == (transparentPass == 1)) {
        MeshBuffers& mb = BuffersFor(*b.mesh);
        // Must follow BuffersFor, which can leave another array buffer and no vertex array bound
        // after an upload.
        BindInstances(mb, first);
        glUniform1f(lit_.U("uUnlit"), b.shader == ShaderKind::Lit ? 0.0f : 1.0f);
        glDrawElementsInstanced(GL_TRIANGLES, mb.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
        ++drawCalls_;
      }
      first += n;
    }
  }
  DrawDynamic(pass);
  // DrawDynamic and the transparent round leave depth writes off and blending on; both are reset
  // for the next pass.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Draws the pass's own triangles, already in world space as far as the matrices go: only view and
// projection are applied. It keeps the depth function set by DrawPass and is blended over all the
// batches.
void GlRenderer::DrawDynamic(const CameraPass& pass) {
  if (pass.dynamicIndices.empty()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  glUseProgram(dynamic_.id);
  const Matrix4x4 viewProj = pass.projection * pass.view;
  glUniformMatrix4fv(dynamic_.U("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  // Must be bound before the index upload below, which reaches dynamicEbo_ through it.
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pass.dynamicVertices.size() * sizeof(DynamicVertex)),
               pass.dynamicVertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pass.dynamicIndices.size() * sizeof(uint32_t)),
               pass.dynamicIndices.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(pass.dynamicIndices.size()), GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
}

// Draws the whole UI in one call over the full frame, whatever viewport the last pass used. Depth
// is ignored, so the order of the indices decides what lies on top.
void GlRenderer::DrawUi(const RenderFrame& frame) {
  if (frame.ui.Empty()) return;
  glViewport(0, 0, frame.width, frame.height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(ui_.id);
  glUniform2f(ui_.U("uScreen"), static_cast<float>(frame.width), static_cast<float>(frame.height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTex_ ? atlasTex_ : whiteTex_);
  glUniform1i(ui_.U("uAtlas"), 0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.ui.Vertices().size() * sizeof(UiVertex)),
               frame.ui.Vertices().data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.ui.Indices().size() * sizeof(uint32_t)),
               frame.ui.Indices().data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(frame.ui.Indices().size()), GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
  glDepthMask(GL_TRUE);
}

// When the renderer has no target of its own this reads the window's back buffer, so it must run
// after Draw and before the swap, which leaves that buffer undefined.
void GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
  rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  std::vector<uint8_t> raw(rgba.size());
  // The resolved copy when drawing multisampled: GLES cannot read a multisampled buffer.
  glBindFramebuffer(GL_FRAMEBUFFER, ownSamples_ > 1 && resolveFbo_ ? resolveFbo_ : 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL returns the bottom row first, so rows are copied in reverse: with a height of 3, raw row 0
  // becomes output row 2. The pack alignment of 1 keeps rows at exactly this length.
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + static_cast<size_t>(height - 1 - y) * row, raw.data() + static_cast<size_t>(y) * row,
                row);
  // The window is opaque; blended alpha left in the buffer is not part of the picture.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

}  // namespace hr::gl
