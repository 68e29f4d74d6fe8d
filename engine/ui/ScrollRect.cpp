/*
 * Holds no scroll position of its own: the content's anchored y is the state, 0 at the top and
 * ScrollRange() at the bottom. A drag is turned into a distance and goes through ScrollBy, which
 * moves the content and then clamps it. LateUpdate clamps as well, so a content or view that
 * changed size is brought back into range.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace hr {

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.Get()) return v;
  return dynamic_cast<RectTransform*>(&const_cast<ScrollRect*>(this)->GetTransform());
}

float ScrollRect::ScrollRange() const {
  const RectTransform* c = content.Get();
  const RectTransform* v = View();
  if (!c || !v) return 0;
  return std::max(0.0f, c->GetRect().height - v->GetRect().height);
}

float ScrollRect::VerticalNormalizedPosition() const {
  const float range = ScrollRange();
  const RectTransform* c = content.Get();
  // Nothing to scroll counts as being at the top, which also keeps a zero range out of the
  // division. With content 500 high in a view of 300 the range is 200, and y = 50 gives 1 - 0.25 =
  // 0.75.
  if (!c || range <= 0) return 1;
  return 1 - std::clamp(c->AnchoredPosition().y / range, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float t) {
  RectTransform* c = content.Get();
  if (!c || !std::isfinite(t)) return;
  c->SetAnchoredPosition({c->AnchoredPosition().x, (1 - std::clamp(t, 0.0f, 1.0f)) * ScrollRange()});
}

void ScrollRect::ScrollBy(float dy) {
  RectTransform* c = content.Get();
  if (!c || !vertical) return;
  c->SetAnchoredPosition({c->AnchoredPosition().x, c->AnchoredPosition().y + dy});
  Clamp();
}

void ScrollRect::Clamp() {
  RectTransform* c = content.Get();
  if (!c) return;
  const float y = std::clamp(c->AnchoredPosition().y, 0.0f, ScrollRange());
  if (y != c->AnchoredPosition().y) c->SetAnchoredPosition({c->AnchoredPosition().x, y});
}

void ScrollRect::OnPointerDown(const PointerEventData&) {}

void ScrollRect::OnDrag(const PointerEventData& e) {
  RectTransform* c = content.Get();
  if (!c || !IsActiveAndEnabled()) return;
  // The move in the content's parent's units, so a scaled canvas scrolls with the finger.
  Transform* parent = c->Parent();
  // Both ends of the move are converted, so the parent's own offset cancels out in the difference.
  Vector2 a, b;
  if (!parent || !UISystem::ScreenPointToLocal(*parent, e.position - e.delta, a) ||
      !UISystem::ScreenPointToLocal(*parent, e.position, b))
    return;
  ScrollBy(b.y - a.y);
}

void ScrollRect::LateUpdate() { Clamp(); }

}  // namespace hr
