// The transform of UI objects: a rectangle placed in its parent's rectangle by anchors (fractions of
// the parent), a pivot (fraction of its own size), an anchored position (pivot from the anchor
// reference point) and a size delta (size beyond the anchor span).
//
//   anchor span   = [parent.min + anchorMin * parent.size, parent.min + anchorMax * parent.size]
//   size          = (anchorMax - anchorMin) * parent.size + sizeDelta
//   local pos xy  = span.min + (span.max - span.min) * pivot + anchoredPosition
//
// The layout values are the authority. A move made through the plain Transform setters (a tween of
// the position, say) is taken into the anchored position at the next layout, so both ways work.
#pragma once

#include "engine/core/Transform.h"

namespace hr {

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform() {
    rect_ = true;
    LayoutChanged();
  }

  Vector2 AnchorMin() const { return anchorMin_; }
  Vector2 AnchorMax() const { return anchorMax_; }
  Vector2 AnchoredPosition() const;
  Vector3 AnchoredPosition3D() const;
  Vector2 SizeDelta() const { return sizeDelta_; }
  Vector2 Pivot() const { return pivot_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetAnchoredPosition3D(Vector3 v);
  void SetSizeDelta(Vector2 v);
  void SetPivot(Vector2 v);

  // Corners relative to the anchor span: offsetMin = lower-left, offsetMax = upper-right.
  Vector2 OffsetMin() const;
  Vector2 OffsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  // The rectangle in local space (relative to the pivot).
  Rect GetRect() const;
  // The parent's rectangle in the parent's local space; empty when the parent is not a rect.
  Rect ParentRect() const;
  // Sets the size along one axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // World corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 out[4]) const;
  void GetLocalCorners(Vector3 out[4]) const;

  // Re-applies the layout of this rectangle and everything below it.
  void UpdateLayout();

 protected:
  void CopyFrom(const Transform& other) override;
  void OnParentChanged() override;

 private:
  friend class Canvas;
  Vector2 AnchorReference(const Rect& parent) const;
  void TakeExternalMove() const;
  // The rectangle inside a parent rectangle, so a walk down the tree computes each one once.
  Rect RectIn(const Rect& parent) const;
  void ApplyLayout();
  void ApplyLayoutIn(const Rect& parent);
  void ApplyChildLayouts(const Rect& own);
  // A root canvas places its own rectangle (size and pose follow the screen or the camera).
  void SetDriven(Vector2 size, Vector3 worldPosition, Quaternion rotation, float scale);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  mutable Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};
  // The local position the last layout wrote, to see moves made through the Transform setters.
  mutable Vector3 written_{0};
  mutable Vector2 writtenReference_{0};
  bool hasWritten_ = false;
  bool driven_ = false;
};

}  // namespace hr
