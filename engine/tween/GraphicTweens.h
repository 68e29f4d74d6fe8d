// Shortcuts for colour, alpha and fill tweens of UI graphics, canvas groups and materials' named
// colour properties. Written against the shape of those classes (concepts), so the tween module
// needs no link to the UI or rendering modules: include this where those classes are known.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>

#include "engine/tween/Tweens.h"

namespace hr::Tweens {

// An object with a colour (UI images and other graphics).
template <class G>
concept ColoredObject = std::derived_from<G, Object> && requires(G& g, Color c) {
  { g.GetColor() } -> std::convertible_to<Color>;
  g.SetColor(c);
};
// An object with an alpha (canvas groups).
template <class G>
concept AlphaObject = std::derived_from<G, Object> && requires(G& g, float a) {
  { g.Alpha() } -> std::convertible_to<float>;
  g.SetAlpha(a);
};
// An object with a fill amount (filled images).
template <class G>
concept FilledObject = std::derived_from<G, Object> && requires(G& g, float a) {
  { g.FillAmount() } -> std::convertible_to<float>;
  g.SetFillAmount(a);
};
// Named colour properties (materials).
template <class M>
concept NamedColors = requires(M& m, std::string_view name, Color c) {
  { m.GetColor(name) } -> std::convertible_to<Color>;
  m.SetColor(name, c);
};
// A renderer handing out its own material instance.
template <class R>
concept MaterialOwner = std::derived_from<R, Object> && requires(R& r) {
  { r.Material() } -> NamedColors;
};

// The graphic's colour, tied to the graphic.
template <ColoredObject G>
Tween ColorTo(G& graphic, Color to, float duration) {
  G* g = &graphic;
  return ColorTo([g] { return Color(g->GetColor()); }, [g](const Color& c) { g->SetColor(c); }, to, duration)
      .SetTarget(graphic);
}

// Only the graphic's alpha.
template <ColoredObject G>
Tween Fade(G& graphic, float toAlpha, float duration) {
  G* g = &graphic;
  return Fade([g] { return Color(g->GetColor()); }, [g](const Color& c) { g->SetColor(c); }, toAlpha, duration)
      .SetTarget(graphic);
}

// A canvas group's alpha.
template <AlphaObject G>
Tween Fade(G& group, float toAlpha, float duration) {
  G* g = &group;
  return To<float>([g] { return static_cast<float>(g->Alpha()); }, [g](const float& a) { g->SetAlpha(a); }, toAlpha,
                   duration)
      .SetTarget(group);
}

// An image's fill amount.
template <FilledObject G>
Tween FillAmount(G& image, float to, float duration) {
  G* g = &image;
  return To<float>([g] { return static_cast<float>(g->FillAmount()); }, [g](const float& a) { g->SetFillAmount(a); },
                   to, duration)
      .SetTarget(image);
}

// A named colour of a material; the tween keeps the material alive. A shared material changes for
// every renderer using it.
template <NamedColors M>
Tween ColorTo(std::shared_ptr<M> material, std::string property, Color to, float duration) {
  return ColorTo([material, property] { return Color(material->GetColor(property)); },
                 [material, property](const Color& c) { material->SetColor(property, c); }, to, duration);
}

// A named colour of the renderer's own material instance, tied to the renderer.
template <MaterialOwner R>
Tween MaterialColorTo(R& renderer, std::string property, Color to, float duration) {
  R* r = &renderer;
  return ColorTo([r, property] { return Color(r->Material().GetColor(property)); },
                 [r, property](const Color& c) { r->Material().SetColor(property, c); }, to, duration)
      .SetTarget(renderer);
}

}  // namespace hr::Tweens
