/*
 * Turns anchors, pivot, anchored position and size delta into a local position, and passes the
 * resulting rectangle down to child rects. Setters first absorb any move made through the plain
 * Transform, then store their value and call ApplyLayout, which recurses through ApplyLayoutIn.
 * The position last written is remembered in written_, which is how outside moves are recognised.
 * A driven rectangle skips anchoring and takes its size and pose from SetDriven.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

namespace hr {

// Compares the local position with the one the last layout wrote and adds the x and y difference
// to the anchored position. If layout wrote x = 10 and a tween set 15, the anchored x grows by 5.
// Const getters call this too, hence the mutable fields.
void RectTransform::TakeExternalMove() const {
  if (!hasWritten_ || driven_) return;
  const Vector3 lp = LocalPosition();
  if (lp.x != written_.x || lp.y != written_.y) {
    anchoredPosition_ += Vector2(lp) - Vector2(written_);
  }
  written_ = lp;
}

Vector2 RectTransform::AnchoredPosition() const {
  TakeExternalMove();
  return anchoredPosition_;
}
Vector3 RectTransform::AnchoredPosition3D() const { return {AnchoredPosition(), LocalPosition().z}; }

void RectTransform::SetAnchorMin(Vector2 v) {
  TakeExternalMove();
  anchorMin_ = v;
  ApplyLayout();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  TakeExternalMove();
  anchorMax_ = v;
  ApplyLayout();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  // Must precede the assignment; otherwise a pending outside move would be added on top of the new
  // value during ApplyLayout.
  TakeExternalMove();
  anchoredPosition_ = v;
  ApplyLayout();
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  TakeExternalMove();
  anchoredPosition_ = Vector2(v);
  Vector3 lp = LocalPosition();
  lp.z = v.z;
  // Anchoring affects only x and y, so z goes straight to the local position and later layouts
  // preserve it.
  Transform::SetLocalPosition(lp);
  written_.z = v.z;
  ApplyLayout();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  TakeExternalMove();
  sizeDelta_ = v;
  ApplyLayout();
}
void RectTransform::SetPivot(Vector2 v) {
  TakeExternalMove();
  pivot_ = v;
  ApplyLayout();
}

Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectTransform::OffsetMax() const { return AnchoredPosition() + sizeDelta_ * (Vector2(1) - pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
  TakeExternalMove();
  // Moves the lower-left corner while the upper-right stays put. On one axis with size 100, pivot
  // 0.5 and position 0, changing the minimum from -50 to -30 gives size 80 and position 10, so the
  // maximum is still 50.
  const Vector2 offset = v - (anchoredPosition_ - sizeDelta_ * pivot_);
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (Vector2(1) - pivot_);
  ApplyLayout();
}
void RectTransform::SetOffsetMax(Vector2 v) {
  TakeExternalMove();
  const Vector2 offset = v - (anchoredPosition_ + sizeDelta_ * (Vector2(1) - pivot_));
  sizeDelta_ += offset;
  // Growth moves the pivot by its own fraction, which keeps the lower-left corner fixed.
  anchoredPosition_ += offset * pivot_;
  ApplyLayout();
}

Rect RectTransform::ParentRect() const {
  const Transform* p = Parent();
  if (p && p->IsRect()) return static_cast<const RectTransform*>(p)->GetRect();
  return {};
}

Rect RectTransform::RectIn(const Rect& parent) const {
  Vector2 size = sizeDelta_;
  // With anchors 0 and 1 in a parent 400 wide, a size delta of -20 gives 380, and a centred pivot
  // puts the left edge at -190.
  if (!driven_) size += (anchorMax_ - anchorMin_) * parent.size();
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::GetRect() const { return driven_ ? RectIn({}) : RectIn(ParentRect()); }

Vector2 RectTransform::AnchorReference(const Rect& p) const {
  const Vector2 lo = Vector2(p.x, p.y) + anchorMin_ * p.size();
  const Vector2 hi = Vector2(p.x, p.y) + anchorMax_ * p.size();
  // The pivot also picks the point within the anchor span from which the anchored position is
  // measured.
  return lo + (hi - lo) * pivot_;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  TakeExternalMove();
  const int i = static_cast<int>(axis);
  const float parentSize = ParentRect().size()[i];
  // Solves the size formula for the delta: for size 250 in a parent of 400 with anchors 0 to 0.5,
  // the delta is 250 - 200 = 50.
  sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
  ApplyLayout();
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
  const Rect r = GetRect();
  out[0] = {r.xMin(), r.yMin(), 0};
  out[1] = {r.xMin(), r.yMax(), 0};
  out[2] = {r.xMax(), r.yMax(), 0};
  out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  GetLocalCorners(out);
  for (int i = 0; i < 4; ++i) out[i] = TransformPoint(out[i]);
}

// Every setter comes here: the layout moved on.
void RectTransform::ApplyLayout() {
  LayoutChanged();
  ApplyLayoutIn(driven_ ? Rect{} : ParentRect());
}

void RectTransform::ApplyLayoutIn(const Rect& parent) {
  if (!driven_) {
    // Outside moves are absorbed before the position is rewritten, or this layout would erase
    // them.
    TakeExternalMove();
    const Vector2 ref = AnchorReference(parent);
    const Vector3 lp{ref + anchoredPosition_, LocalPosition().z};
    if (lp != LocalPosition()) Transform::SetLocalPosition(lp);
    written_ = lp;
    hasWritten_ = true;
  }
  ApplyChildLayouts(RectIn(parent));
}

void RectTransform::ApplyChildLayouts(const Rect& own) {
  for (Transform* c : Children())
    if (c->IsRect()) static_cast<RectTransform*>(c)->ApplyLayoutIn(own);
}

// Unlike ApplyLayout, this does not signal a layout change.
void RectTransform::UpdateLayout() { ApplyLayoutIn(driven_ ? Rect{} : ParentRect()); }

void RectTransform::SetDriven(Vector2 size, Vector3 worldPosition, Quaternion rotation, float scale) {
  driven_ = true;
  // Compared before the fields are overwritten, since the result decides whether children need a
  // new layout.
  const bool resized =
      size != sizeDelta_ || anchorMin_ != Vector2(0) || anchorMax_ != Vector2(0) || pivot_ != Vector2(0.5f);
  anchorMin_ = anchorMax_ = Vector2(0);
  pivot_ = Vector2(0.5f);
  sizeDelta_ = size;
  if (Position() != worldPosition) SetPosition(worldPosition);
  if (Rotation() != rotation) SetRotation(rotation);
  // The scale is a world scale: a parent object's scale (a manager above the menus) is taken out.
  Vector3 local(scale);
  if (const Transform* p = Parent()) {
    const Vector3 ps = p->LossyScale();
    // A world scale of 2 under a parent scaled by 4 becomes a local 0.5. A zero parent scale
    // cannot be divided out, so the value is used as it is.
    for (int i = 0; i < 3; ++i) local[i] = ps[i] != 0 ? scale / ps[i] : scale;
  }
  if (LocalScale() != local) SetLocalScale(local);
  // Child local positions depend on this rectangle's size, anchors and pivot, not its pose, so a
  // pure move or rescale skips them.
  if (resized) {
    LayoutChanged();
    ApplyChildLayouts(GetRect());
  }
}

void RectTransform::CopyFrom(const Transform& other) {
  Transform::CopyFrom(other);
  if (const auto* o = dynamic_cast<const RectTransform*>(&other)) {
    anchorMin_ = o->anchorMin_;
    anchorMax_ = o->anchorMax_;
    // Goes through the getter so that the source's pending outside move is included.
    anchoredPosition_ = o->AnchoredPosition();
    sizeDelta_ = o->sizeDelta_;
    pivot_ = o->pivot_;
  } else {
    anchoredPosition_ = Vector2(LocalPosition());
  }
  // Without a layout of its own yet, the copy must not mistake the copied local position for an
  // outside move.
  hasWritten_ = false;
  driven_ = false;
}

// A reparented rectangle keeps its layout values (anchored position, size) in the new parent.
void RectTransform::OnParentChanged() {
  written_ = LocalPosition();
  // The local position may differ under the new parent; clearing this keeps the difference out of
  // the anchored position.
  hasWritten_ = false;
  driven_ = false;
  ApplyLayout();
}

}  // namespace hr
