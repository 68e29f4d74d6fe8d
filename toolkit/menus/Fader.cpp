/*
 * Connects the three faders to what they fade and registers their fields. Initialise reads the
 * starting colour once, and each SetOpacity pushes the updated colour back. A missing image or
 * renderer is logged on that read while writes skip it silently, so a fade still runs its full
 * time and raises its events.
 */
#include "toolkit/menus/Fader.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace CorvaneTools::Menus {

namespace {
void MissingTarget(const hr::Component& fader, const char* what) {
  hr::Log::Errorf("{}: no {} to fade; the fade changes nothing", fader.DebugPath(), what);
}
}  // namespace

hr::Color ImageFader::GetColorFromRenderer() {
  if (Image* image = _renderer.Get()) return ui::GetColor(*image);
  MissingTarget(*this, "image");
  return hr::Color::white();
}

void ImageFader::SetColorToRenderer(hr::Color color) {
  if (Image* image = _renderer.Get()) ui::SetColor(*image, color);
}

// Only the alpha reaches the group; red, green and blue are dropped.
void CanvasFader::SetColorToRenderer(hr::Color color) {
  if (CanvasGroup* group = _renderer.Get()) ui::SetAlpha(*group, color.a);
}

hr::Color RendererFader::GetColorFromRenderer() {
  hr::Renderer* renderer = _renderer.Get();
  // Needs both the renderer and its material; without either, white becomes the colour the fade
  // carries.
  if (renderer && renderer->SharedMaterial()) return renderer->SharedMaterial()->GetColor("_Color");
  MissingTarget(*this, "renderer with a shared material");
  return hr::Color::white();
}

void RendererFader::SetColorToRenderer(hr::Color color) {
  hr::Renderer* renderer = _renderer.Get();
  if (renderer && renderer->SharedMaterial()) renderer->SharedMaterial()->SetColor("_Color", color);
}

}  // namespace CorvaneTools::Menus

namespace {
// The three faders differ only in what they drive; their fields are those of the shared template.
template <class F>
void FaderFields(hr::reflect::TypeBuilder<F>& t) {
  t.template Base<hr::Behaviour>();  // HR_BASE, spelled out for a dependent builder
  HR_FIELD(AutoInit);
  HR_FIELD(_renderer);
  HR_FIELD(startOpaque);
  HR_FIELD(fadeCurve);
  HR_FIELD(defaultFadeDuration);
}
}  // namespace

// FaderFields deduces the fader type from the builder t of each registration.
HR_REFLECT(CorvaneTools::Menus::ImageFader) { FaderFields(t); }
HR_REFLECT(CorvaneTools::Menus::CanvasFader) { FaderFields(t); }
HR_REFLECT(CorvaneTools::Menus::RendererFader) { FaderFields(t); }
