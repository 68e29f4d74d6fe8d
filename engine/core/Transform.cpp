/*
 * Keeps each object's position, rotation and scale relative to its parent, and derives world
 * values from them on demand. Setters store local values and call MarkDirty, which flags the
 * subtree; LocalToWorldMatrix later rebuilds and caches the flagged matrices from the root
 * downwards. World-space setters convert through the parent first, so the local values remain the
 * single source. Hierarchy changes keep the parent links in step with the child lists, or with the
 * scene's root list for objects without a parent.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace hr {

namespace {
Matrix4x4 Trs(Vector3 p, Quaternion r, Vector3 s) {
  // Scaling the rotation's columns equals rotation times a scale matrix, so scale applies first,
  // then rotation, then translation.
  const glm::mat3 m = glm::mat3_cast(r);
  return Matrix4x4(Vector4(m[0] * s.x, 0.0f), Vector4(m[1] * s.y, 0.0f), Vector4(m[2] * s.z, 0.0f), Vector4(p, 1.0f));
}

// parent * local for two affine matrices (bottom rows 0 0 0 1): 12 column products, not 16.
Matrix4x4 MulAffine(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 m;
  for (int c = 0; c < 3; ++c) m[c] = a[0] * b[c].x + a[1] * b[c].y + a[2] * b[c].z;
  m[3] = a[0] * b[3].x + a[1] * b[3].y + a[2] * b[3].z + a[3];
  return m;
}

// The inverse of an affine matrix: its 3x3 part inverted, the translation taken back through it.
Matrix4x4 InverseAffine(const Matrix4x4& a) {
  const glm::mat3 inv = glm::inverse(glm::mat3(a));
  // From y = M*x + t follows x = inv(M)*y - inv(M)*t. With scale 2 and translation 10, inv is 0.5
  // and the new translation is -5, so 14 maps back to 7 - 5 = 2. The 3x3 part must be invertible,
  // which a zero scale on an axis prevents.
  const Vector3 t = -(inv * Vector3(a[3]));
  return Matrix4x4(Vector4(inv[0], 0.0f), Vector4(inv[1], 0.0f), Vector4(inv[2], 0.0f), Vector4(t, 1.0f));
}

// Unit quaternions (what Euler angles, slerp and products of unit quaternions give) are kept as
// they are; anything else is normalised.
Quaternion Unit(Quaternion q) {
  const float n2 = glm::dot(q, q);
  return std::abs(n2 - 1.0f) <= 1e-5f ? q : glm::normalize(q);
}
}  // namespace

void Transform::MarkDirty() {
  // A dirty node has only dirty descendants, because cleaning any node first cleans its ancestors.
  // The walk can therefore stop here, and repeated setters between two matrix reads stay cheap.
  if (dirty_) {
    ++version_;
    return;
  }
  dirty_ = true;
  ++version_;
  for (Transform* c : children_) c->MarkDirty();
}

uint64_t Transform::Version() const { return version_; }

// Copies local values only: no MarkDirty, so a matrix already cached stays as it was, and parent
// and children are untouched.
void Transform::CopyFrom(const Transform& o) {
  localPosition_ = o.localPosition_;
  localRotation_ = o.localRotation_;
  localScale_ = o.localScale_;
}

Vector3 Transform::LocalEulerAngles() const { return Quat::EulerAngles(localRotation_); }
void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = Unit(q);
  MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalEulerAngles(Vector3 d) { SetLocalRotation(Quat::Euler(d)); }

const Matrix4x4& Transform::LocalToWorldMatrix() const {
  if (dirty_) {
    const Matrix4x4 local = Trs(localPosition_, localRotation_, localScale_);
    // The recursive call cleans every dirty ancestor before this node, which keeps the rule
    // MarkDirty relies on.
    world_ = parent_ ? MulAffine(parent_->LocalToWorldMatrix(), local) : local;
    dirty_ = false;
  }
  return world_;
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return InverseAffine(LocalToWorldMatrix()); }

// A root answers from its local position without building the matrix, so it may still be dirty
// afterwards.
Vector3 Transform::Position() const { return parent_ ? Vector3(LocalToWorldMatrix()[3]) : localPosition_; }

Quaternion Transform::Rotation() const {
  Quaternion q = localRotation_;
  // Ancestors multiply on the left, up to the root. Working from the quaternions rather than the
  // matrix keeps scale out of the result.
  for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

Vector3 Transform::EulerAngles() const { return Quat::EulerAngles(Rotation()); }

Vector3 Transform::LossyScale() const {
  Vector3 s = localScale_;
  // Multiplies per axis and ignores rotation, so it is only approximate where a rotated child sits
  // under a non-uniformly scaled parent.
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? Vector3(parent_->WorldToLocalMatrix() * Vector4(p, 1.0f)) : p;
  MarkDirty();
}

void Transform::SetRotation(Quaternion q) {
  // World rotation is parent * local, so the parent's inverse goes on the left to recover the
  // local part.
  localRotation_ = Unit(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
  MarkDirty();
}

void Transform::SetEulerAngles(Vector3 d) { SetRotation(Quat::Euler(d)); }

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  if (parent_) {
    localPosition_ = Vector3(parent_->WorldToLocalMatrix() * Vector4(p, 1.0f));
    localRotation_ = Unit(glm::inverse(parent_->Rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = Unit(q);
  }
  MarkDirty();
}

Vector3 Transform::Forward() const { return Rotation() * Vec3::forward; }
Vector3 Transform::Right() const { return Rotation() * Vec3::right; }
Vector3 Transform::Up() const { return Rotation() * Vec3::up; }
void Transform::SetForward(Vector3 f) { SetRotation(Quat::LookRotation(f)); }

namespace {
// The matrix times (p, 1) without the fourth row, summed in the order glm's product sums (the same
// result to the bit, at a quarter less work and no call).
Vector3 AffinePoint(const Matrix4x4& m, Vector3 p) {
  return (Vector3(m[0]) * p.x + Vector3(m[1]) * p.y) + (Vector3(m[2]) * p.z + Vector3(m[3]));
}
}  // namespace

Vector3 Transform::TransformPoint(Vector3 p) const { return AffinePoint(LocalToWorldMatrix(), p); }
Vector3 Transform::InverseTransformPoint(Vector3 p) const { return AffinePoint(WorldToLocalMatrix(), p); }
// Directions only rotate, while vectors also scale and points also translate. For an unrotated
// object at x = 10 with scale 2, x = 1 becomes 1 as a direction, 2 as a vector and 12 as a point.
Vector3 Transform::TransformDirection(Vector3 d) const { return Rotation() * d; }
Vector3 Transform::InverseTransformDirection(Vector3 d) const { return glm::inverse(Rotation()) * d; }
Vector3 Transform::TransformVector(Vector3 v) const { return Vector3(LocalToWorldMatrix() * Vector4(v, 0.0f)); }
Vector3 Transform::InverseTransformVector(Vector3 v) const { return Vector3(WorldToLocalMatrix() * Vector4(v, 0.0f)); }

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  const Vector3 d = target - Position();
  // A target within about 1e-6 units gives no usable direction, so the rotation is left alone.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, worldUp));
}

void Transform::Rotate(Vector3 euler, Space space) {
  const Quaternion q = Quat::Euler(euler);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * Rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
  const Quaternion q = Quat::AngleAxis(degrees, axis);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * Rotation());
}

void Transform::Translate(Vector3 delta, Space space) {
  // In Self space the delta is rotated but not scaled: a delta of 1 moves one world unit even at
  // scale 2.
  SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::RemoveChild(Transform* c) {
  // Only the list entry goes; the child's parent_ still points here until SetParent replaces it.
  std::erase(children_, c);
  if (c->rect_) LayoutChanged();  // a layout group loses a child
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  GameObject& go = GetGameObject();
  // A cycle would make the loops that follow parent_ to the root run forever.
  if (parent && (parent == this || parent->IsChildOf(*this))) {
    Log::Errorf("Transform.SetParent: '{}' cannot become a child of its own descendant '{}'", go.Path(),
                parent->GetGameObject().Path());
    return;
  }
  if (go.IsBeingDestroyed() || (parent && parent->GetGameObject().IsBeingDestroyed())) return;
  // The world pose has to be read before relinking, while the old parent chain still defines it.
  const Vector3 wp = Position();
  const Quaternion wr = Rotation();
  const Vector3 ws = LossyScale();
  Scene* oldScene = go.scene_;

  if (parent_)
    parent_->RemoveChild(this);
  else if (oldScene)
    std::erase(oldScene->roots_, &go);
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else if (oldScene) {
    oldScene->roots_.push_back(&go);
  }
  dirty_ = false;  // force propagation below
  MarkDirty();
  // Without this, the local values are kept and the object moves to wherever they place it under
  // the new parent.
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = Vector3(parent_->WorldToLocalMatrix() * Vector4(wp, 1.0f));
      localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * wr);
      const Vector3 ps = parent_->LossyScale();
      // World scale 6 under a parent scale of 2 gives local 3; a zero parent axis yields 0 instead
      // of a division by zero.
      localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
    // The node is still dirty from the first pass, so without clearing the flag MarkDirty would
    // stop here and the children's versions would miss this second change.
    dirty_ = false;
    MarkDirty();
  }
  if (rect_) LayoutChanged();
  OnParentChanged();
  Engine::Current().OnParentChanged(go, oldScene);
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform& Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount())
    throw IndexOutOfRangeException("Transform.GetChild: index " + std::to_string(index) + " of " +
                                   std::to_string(ChildCount()) + " children on '" + GetGameObject().Path() + "'");
  return *children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  // The conditional yields a temporary copy of the child list, so the iterators below serve only
  // to compute a position.
  const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
  if (parent_) {
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<int>(it - list.begin());
  }
  if (Scene* s = GetGameObject().GetScene()) {
    auto it = std::find(s->roots_.begin(), s->roots_.end(), &GetGameObject());
    return static_cast<int>(it - s->roots_.begin());
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto move = [&](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, so the size is the last valid slot: moving A to 2 in [A, B, C]
    // leaves [B, C], and inserting at 2 gives [B, C, A].
    const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + clamped, item);
  };
  if (parent_)
    move(parent_->children_, this);
  else if (Scene* s = GetGameObject().GetScene())
    move(s->roots_, &GetGameObject());
  if (rect_) LayoutChanged();  // a layout group's order
  MarkDirty();
}

// Relies on the clamp in SetSiblingIndex to turn the oversized index into the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Each path part is matched against direct children only, and the first match in sibling order
// wins without backtracking. "Arm/Hand" looks for Arm here, then Hand under that Arm. An empty
// path gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->GetGameObject().Name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(t == this ? nullptr : t);
}

bool Transform::IsChildOf(const Transform& parent) const {
  // The walk starts at this node, so a transform counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &parent) return true;
  return false;
}

void Transform::DetachChildren() {
  // SetParent erases each child from children_, which would invalidate a loop running over the
  // list itself.
  const auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

}  // namespace hr
