// A hand drawn over the screen that follows the player's finger and plays a press and a release,
// with a ring under the fingertip: a tutorial and presentation aid. It polls the one-finger touch
// poller itself, once per frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

class UAHand : public hr::Behaviour {
 public:
  struct Asset {
    std::string sprite;
    hr::Vector2 offset{0};  // of the hand image from the fingertip
    bool operator==(const Asset&) const = default;
  };

  hr::Ref<hr::RectTransform> self;
  hr::Ref<hr::RectTransform> pivot;
  hr::Ref<hr::RectTransform> imageRT;
  hr::Ref<hr::RectTransform> circleRT;
  hr::Ref<hr::Image> circleImage;
  hr::Ref<hr::Image> image;
  float lerp = 10;
  float size = 10;
  float circleSize = 2;
  float angle = 45;
  bool active = true;
  std::vector<Asset> assets;
  float duration = 1;  // press and release, real seconds
  hr::AnimationCurve rotationCurve = hr::AnimationCurve::Constant(0, 1, 0);
  hr::AnimationCurve positionCurve = hr::AnimationCurve::Constant(0, 1, 0);
  hr::AnimationCurve sizeCurve = hr::AnimationCurve::Constant(0, 1, 1);

  void Activate() { active = true; }
  void Deactivate();
  // The next asset, back to the first after the last.
  void Change();
  bool Pressing() const { return descending; }
  bool Releasing() const { return ascending; }
  int Index() const { return index; }

  void Start() override;
  void Update() override;

 private:
  void BeginRelease();
  hr::Vector3 pivotPosition{0.0f};
  hr::Vector3 pivotRotation{0.0f};
  hr::Vector3 pivotSize{1.0f};
  float timer = 0;
  float circleOpacity = 0;
  bool descending = false;
  bool ascending = false;
  int index = 0;
};
