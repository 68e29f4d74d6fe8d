/*
 * Shows a hand that follows the pointer: a press starts the descent, a release the ascent, and
 * both count the shared timer down from duration while curves shape the pose. Update advances the
 * animation first, then reads the input that sets up the next frame, then writes the pose to the
 * pivot and the circle. Start and Deactivate reuse the release to get the hand off the screen.
 */
#include "game/screens/UAHand.h"

#include "toolkit/inspector/Vantix.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "toolkit/input/MobileInputs.h"

using CorvaneTools::MobileInputs::MobileInputs;

namespace {
void SetAlpha(hr::Image* image, float alpha) {
  if (!image) return;
  hr::Color c = image->GetColor();
  c.a = alpha;
  image->SetColor(c);
}
}  // namespace

void UAHand::Start() {
  descending = false;
  // Sets the timer to the full duration, so the zero has to be written after it; Update then skips
  // the fade and goes straight to hiding the pivot.
  BeginRelease();
  timer = 0;  // the hand hides on its first frame
}

void UAHand::BeginRelease() {
  descending = false;
  ascending = true;
  timer = duration;
}

void UAHand::Deactivate() {
  active = false;
  // The release still plays out after `active` is cleared, because Update checks that flag only
  // for input.
  BeginRelease();
}

void UAHand::Change() {
  // An empty list would make the modulo below divide by zero. With three assets, index 2 wraps to
  // 0; the new sprite appears during the next hold.
  if (assets.empty()) return;
  index = (index + 1) % static_cast<int>(assets.size());
}

void UAHand::Update() {
  hr::RectTransform* root = self.Get();
  if (!root) return;
  // Real seconds for both halves: a time scale of 0 must not stop (or divide) the animation.
  const float dt = hr::Time::UnscaledDeltaTime();
  // Keeps the divisions by d finite when duration is 0 or less.
  const float d = duration > 0 ? duration : 1e-6f;
  // The pose is rebuilt from the root each frame, so the curve offsets added below do not pile up.
  pivotPosition = root->Position();
  pivotRotation = hr::Vector3(0.0f);
  pivotSize = hr::Vector3(1.0f) * size;
  const hr::Vector3 up(0, 1, 0);

  if (descending) {
    if (timer > 0) {
      timer -= dt;
      // Progress runs from 0 to 1: with a duration of 0.2 and 0.05 left it is 0.75. The timer may
      // pass below 0 on the last step, hence the clamp.
      const float p = hr::Mathf::Clamp01(1 - timer / d);
      pivotPosition += up * positionCurve.Evaluate(p) * size;
      pivotRotation += hr::Vector3(0, 0, rotationCurve.Evaluate(p));
      pivotSize = hr::Vector3(1.0f) * size * sizeCurve.Evaluate(p);
      SetAlpha(image.Get(), p);
      circleOpacity = p;
    }
    // Tested apart from the step above, so the frame that uses up the timer also ends the descent.
    if (timer <= 0) {
      circleOpacity = 1;
      descending = false;
    }
  } else if (ascending) {
    if (timer > 0) {
      timer -= dt;
      // Runs from 1 down to 0, so the release plays the same curves backwards.
      const float q = hr::Mathf::Clamp01(timer / d);
      pivotPosition += up * positionCurve.Evaluate(q);
      pivotRotation += hr::Vector3(0, 0, rotationCurve.Evaluate(q));
      pivotSize = hr::Vector3(1.0f) * size * sizeCurve.Evaluate(q);
      SetAlpha(image.Get(), q);
      circleOpacity = q;
    }
    if (timer <= 0) {
      circleOpacity = 0;
      ascending = false;
      if (pivot) pivot->GetGameObject().SetActive(false);
    }
  }
  // The fixed tilt comes on top of whatever the rotation curve gave.
  pivotRotation.z += angle;

  MobileInputs::Tick();
  if (active) {
    const hr::Vector3 touch(MobileInputs::position.x, MobileInputs::position.y, 0);
    if (MobileInputs::down) {
      if (pivot) pivot->GetGameObject().SetActive(true);
      root->SetPosition(touch);
      descending = true;
      ascending = false;
      timer = duration;
    } else if (MobileInputs::up) {
      BeginRelease();
    } else if (MobileInputs::hold) {
      // Covers a share of the remaining distance: lerp 10 and a frame of 0.02 s give a fifth. The
      // clamp keeps a long frame from overshooting the touch.
      root->SetPosition(glm::mix(root->Position(), touch, hr::Mathf::Clamp01(dt * lerp)));
      root->SetAsLastSibling();
      if (index >= 0 && index < static_cast<int>(assets.size())) {
        const Asset& a = assets[static_cast<size_t>(index)];
        if (hr::Image* img = image.Get()) img->SetSpriteName(a.sprite);
        if (hr::RectTransform* rt = imageRT.Get()) rt->SetLocalPosition({a.offset.x, a.offset.y, 0});
      }
    }
  }

  if (hr::RectTransform* p = pivot.Get()) {
    p->SetEulerAngles(pivotRotation);
    p->SetPosition(pivotPosition);
    p->SetLocalScale(pivotSize);
  }
  if (hr::RectTransform* c = circleRT.Get()) c->SetLocalScale(pivotSize * circleSize);
  SetAlpha(circleImage.Get(), circleOpacity);
}

using CorvaneTools::Vantix::Vantix;

HR_REFLECT(UAHand::Asset) {
  HR_FIELD(sprite);
  HR_FIELD(offset);
}

HR_REFLECT(UAHand) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(self);
  HR_FIELD(pivot);
  HR_FIELD(imageRT);
  HR_FIELD(circleRT);
  HR_FIELD(circleImage);
  HR_FIELD(image);
  HR_FIELD(lerp);
  HR_FIELD(size).Attribute(Vantix::Command(0.0f, 20.0f));
  HR_FIELD(circleSize).Attribute(Vantix::Command(0.0f, 20.0f));
  HR_FIELD(angle).Attribute(Vantix::Command(-180.0f, 180.0f));
  HR_FIELD(active);
  HR_FIELD(assets);
  HR_FIELD(duration);
  HR_FIELD(rotationCurve);
  HR_FIELD(positionCurve);
  HR_FIELD(sizeCurve);
  HR_METHOD(Activate).Attribute(Vantix::Command(""));
  HR_METHOD(Deactivate).Attribute(Vantix::Command(""));
  HR_METHOD(Change).Attribute(Vantix::Command("Change the aspect of the hand."));
}
