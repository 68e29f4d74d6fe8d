/*
 * Ties graphics to a RectTransform and an enclosing canvas, tests points against their rectangle,
 * and applies the rules for an image's fill amount and sprite name.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace hr {

RectTransform& Graphic::GetRectTransform() { return GetGameObject().ReplaceTransform<RectTransform>(); }

Canvas* Graphic::GetCanvas() const {
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    for (Canvas* c : t->GetGameObject().GetComponents<Canvas>())
      if (c->IsActiveAndEnabled()) return c;
  return nullptr;
}

bool Graphic::IsRaycastLocationValid(Vector2 local) const {
  const auto* rt = dynamic_cast<const RectTransform*>(&GetTransform());
  if (!rt) return false;
  const Rect r = rt->GetRect();
  // Edges count as inside, so a full-screen rectangle takes touches on its last pixel row too.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void Graphic::Awake() { GetGameObject().ReplaceTransform<RectTransform>(); }

// NaN and infinity leave the previous amount in place; a finite 1.4 becomes 1.
void Image::SetFillAmount(float v) { fillAmount_ = std::isfinite(v) ? Mathf::Clamp01(v) : fillAmount_; }

void Image::SetSpriteName(std::string name) {
  if (name.empty()) {
    sprite_.reset();
    return;
  }
  // The same name keeps the current sprite with its size and borders. A different name starts a
  // Sprite with default values, so PreferredSize is then zero.
  if (sprite_ && sprite_->name == name) return;
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  sprite_ = std::move(s);
}

Vector2 Image::PreferredSize() const { return sprite_ ? sprite_->size : Vector2(0); }

}  // namespace hr
