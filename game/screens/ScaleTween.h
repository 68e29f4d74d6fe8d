// A looping (or one-shot) uniform scale animation between `from` and `to` times the unit scale.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Brightkit {

class ScaleTween : public hr::Behaviour {
 public:
  float from = 1;
  float to = 1.2f;
  float duration = 1;  // seconds, one way
  int loop = -1;       // back-and-forth loops, -1 for ever
  hr::Ease easing = hr::Ease::Linear;
  bool forceFromScaleOnEnable = false;
  bool autoStart = false;
  float delay = 0;
  bool realTime = false;
  hr::Tween tween;

  // From `from` to `to`; ignored while a tween is playing.
  void PlayTween();
  // From `to` back to `from`, on game time; replaces a tween that is playing.
  void PlayReverse();
  // Pauses the tween (kills it when asked); with reset the scale goes back to `from`.
  void StopTween(bool kill, bool reset);
  void SetToEnd();
  void SetToStart();

  void OnEnable() override;
  void OnDisable() override { StopTween(true, true); }

 private:
  void Start(float a, float b, bool unscaled);
};

}  // namespace Brightkit
