// Transforms: the hierarchy and the pose of a game object. Local pose is stored; the world pose is
// derived from the parents and cached until something above changes.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace hr {

enum class Space { World, Self };

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override = default;

  Vector3 LocalPosition() const { return localPosition_; }
  Quaternion LocalRotation() const { return localRotation_; }
  Vector3 LocalScale() const { return localScale_; }
  Vector3 LocalEulerAngles() const;
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  void SetLocalEulerAngles(Vector3 degrees);

  Vector3 Position() const;
  Quaternion Rotation() const;
  Vector3 EulerAngles() const;
  Vector3 LossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 degrees);
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 Forward() const;
  Vector3 Right() const;
  Vector3 Up() const;
  void SetForward(Vector3 forward);

  const Matrix4x4& LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const;

  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const;  // rotation only
  Vector3 InverseTransformDirection(Vector3 d) const;
  Vector3 TransformVector(Vector3 v) const;  // rotation and scale
  Vector3 InverseTransformVector(Vector3 v) const;

  void LookAt(Vector3 worldPosition, Vector3 worldUp = Vec3::up);
  void LookAt(const Transform& target, Vector3 worldUp = Vec3::up) { LookAt(target.Position(), worldUp); }
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
  void Translate(Vector3 delta, Space space = Space::Self);

  // Hierarchy.
  Transform* Parent() const { return parent_; }
  // Reparents; with worldPositionStays the world pose is kept, otherwise the local pose.
  // Refused (logged) when the new parent is this transform or one of its descendants.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& Root();
  const std::vector<Transform*>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const;  // IndexOutOfRangeException when out of range
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A child by name, or a path "a/b/c" below this transform; null when absent.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& parent) const;
  void DetachChildren();

  // Bumped whenever this transform's world pose may have changed.
  uint64_t Version() const;

  // A rectangle of the UI (a RectTransform).
  bool IsRect() const { return rect_; }
  // Bumped by every change that can move a rectangle's layout (its values, its children, their
  // activation, texts that fit their box): the UI lays out again only when it moved on.
  static uint64_t LayoutGeneration() { return layoutGeneration_; }
  static void LayoutChanged() { ++layoutGeneration_; }

 protected:
  bool CanBeDisabled() const override { return false; }
  virtual void OnParentChanged() {}
  // Derived transforms (UI) copy their own state when swapped in.
  virtual void CopyFrom(const Transform& other);
  void MarkDirty();

  bool rect_ = false;  // set by RectTransform

 private:
  friend class GameObject;
  friend class Engine;
  void RemoveChild(Transform* c);

  Vector3 localPosition_{0.0f};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 world_{1.0f};
  mutable bool dirty_ = true;
  mutable uint64_t version_ = 1;
  static inline uint64_t layoutGeneration_ = 1;
};

}  // namespace hr
