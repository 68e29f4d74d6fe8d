// A vertical scroll view: a finger dragged over it (or over a button inside it, past the drag
// threshold) moves its `content` up and down, kept between the top of the content at the top of the
// view and its bottom at the bottom. The content is expected anchored to the view's top. With a
// RectMask on the view, what lies outside it is neither drawn nor touched.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerHandler.h"

namespace hr {

class RectTransform;

class ScrollRect : public Behaviour, public PointerHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // the view; this object's rectangle when none
  bool vertical = true;

  // 1 with the content's top at the top of the view, 0 with its bottom at the bottom.
  float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float t);
  // How far the content can move (0 when it fits in the view).
  float ScrollRange() const;

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  bool TakesDrags() const override { return true; }
  void LateUpdate() override;

 private:
  RectTransform* View() const;
  void ScrollBy(float canvasUnits);
  void Clamp();
};

// Clips the drawing and the touches of everything below it to its rectangle.
class RectMask : public Behaviour {};

}  // namespace hr
