// The full-screen wipe between game states: a cover with a see-through shape whose uniform scale and
// angle are tweened, so the screen closes ("in": the shape shrinks and turns to scaleLimits.x /
// rotationAngleLimits.x) and opens again ("out": it grows and turns to the .y values). The tweens run
// on unscaled real time, so a time scale of 0 does not hold the screen closed; InThenOut's delay is
// scaled game time. Rotations take the shortest way.
//
// A callback waiting for the end of a closing or opening is kept when its sequence is killed (by a
// forced call or by InThenOut) and runs, with the newer ones, when a sequence of that kind next
// completes. A refused call (not forced, another transition running) logs a warning and drops its
// callback. An InThenOut counts as running until its action has run, so a call that is not forced
// cannot silently lose that action; a forced one cancels it with a warning.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "toolkit/core/Singleton.h"

namespace CorvaneTools::Menus {

class UnMaskTransition : public Core::Singleton<UnMaskTransition> {
 public:
  static constexpr Core::SingletonAttribute singletonAttribute{
      Core::SingletonAttribute::DontDestroyOnLoadMode::Disable, Core::SingletonAttribute::MultipleInstanceMode::Ignore,
      Core::SingletonAttribute::AutoCreateMode::Disable, Core::SingletonAttribute::DestroyMode::GameObject};

  enum class State : int32_t { RestOut = 0, TransitionIn = 1, RestIn = 2, TransitionOut = 3 };
  using Callback = std::function<void()>;

  hr::Ref<hr::GameObject> display;          // the cover; active only while in use
  hr::Ref<hr::Transform> transformTarget;   // the see-through shape
  hr::Vector2 scaleLimits{0, 10};           // x: closed, y: open
  hr::Vector2 rotationAngleLimits{0, 360};  // degrees about the view axis; x: closed, y: open
  float inDuration = 0.25f;
  float outDuration = 0.5f;
  // Played on the audio manager's UI channel as the shape starts to close; empty for none.
  std::string closeSound = "wipe";
  hr::Ease easing = hr::Ease::Unset;  // the library default
  hr::Sequence transition;            // the sequence in progress
  std::vector<Callback> OnInEnd;
  std::vector<Callback> OnOutEnd;
  State CurrentState = State::RestOut;

  // Closes the screen; atEnd runs once it is covered.
  void In(Callback atEnd = {}, bool forceEvenDuringTransition = true);
  // Opens the screen; atEnd runs once it is open and the cover hidden.
  void Out(Callback atEnd = {}, bool forceEvenDuringTransition = true);
  // Starts closing, runs action after delay seconds (scaled), then opens.
  void InThenOut(Callback action, float delay = 0.5f, bool forceEvenDuringTransition = true);

  void Awake() override;

 private:
  bool Refused(bool force, const char* warning) const;
  void SetActive(bool value);
  void StartSequence(bool closing);
  void Completed(bool closing);
  hr::Routine InThenOutRoutine(Callback action, float delay, uint64_t run);

  bool inThenOutPending_ = false;  // an InThenOut waits to run its action
  uint64_t inThenOutRun_ = 0;      // which InThenOut the flag belongs to
};

}  // namespace CorvaneTools::Menus
