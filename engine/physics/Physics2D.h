// 2D triggers: box and circle colliders in the x-y plane whose overlaps are found at every fixed
// step. A pair of which at least one is a trigger starts touching (enter) or stops (exit, also when
// one is switched off; a destroyed one ends its pairs without a word); each side's components that
// implement TriggerReceiver2D hear of it. There are no 2D bodies or solid 2D contacts: this serves 2D trigger zones
// only. Boxes are axis-aligned (the object's rotation is not applied); sizes follow the object's scale.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace hr {

class Collider2D;

// Implemented by components that want the 2D trigger notifications of their object's colliders.
class TriggerReceiver2D {
 public:
  virtual ~TriggerReceiver2D() = default;
  virtual void OnTriggerEnter2D(Collider2D& other) = 0;
  virtual void OnTriggerExit2D(Collider2D& other) = 0;
};

class Collider2D : public Component {
 public:
  Vector2 offset{0.0f};
  bool isTrigger = false;

  void OnEnable() override;
  void OnDisable() override;

  // Centre in world space (x, y of the transformed offset).
  Vector2 WorldCenter() const;
  virtual bool Overlaps(const Collider2D& other) const = 0;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vector2 size{1.0f};
  Vector2 WorldHalfSize() const;
  bool Overlaps(const Collider2D& other) const override;
};

class CircleCollider2D final : public Collider2D {
 public:
  float radius = 0.5f;
  float WorldRadius() const;
  bool Overlaps(const Collider2D& other) const override;
};

// The engine's 2D trigger pairs; installed by the first 2D collider that is switched on.
class Physics2DWorld : public Subsystem {
 public:
  static Physics2DWorld& Current();
  FrameOrder Order() const override { return FrameOrder::Physics; }
  void OnFixedStep(float fixedDelta) override;

  void Add(Collider2D& c);
  // notify: tell both sides of each pair it was in that the pair ended.
  void Remove(Collider2D& c, bool notify = true);
  int TouchingPairCount() const { return static_cast<int>(touching_.size()); }

 private:
  using Pair = std::pair<uint64_t, uint64_t>;  // instance ids, smaller first
  static void Notify(Collider2D& self, Collider2D& other, bool enter);
  std::vector<Ref<Collider2D>> colliders_;
  std::set<Pair> touching_;
};

}  // namespace hr
