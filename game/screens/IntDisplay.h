// The game's number label: writes an integer into a text template ("LEVEL {0}"), formatted with a
// numeric format or contracted ("12,5k"), one higher for zero-based counters, and optionally rolling
// from the value shown to a new one over a bounded time.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

class IntDisplay : public hr::Behaviour {
 public:
  int32_t Value = 0;
  hr::Ref<hr::Text> TxtDisplay;
  std::string IntFormat = "0";
  std::string TextFormat = " This is the value {0}";
  bool UpdateEachFrame = true;
  bool addOne = false;
  bool contract = false;
  bool contractAt10K = false;
  bool useProgressiveUpdate = false;
  float progressiveUpdateSpeed = 10;             // units per second
  float maxDuration = 2;                         // seconds, the longest roll
  hr::Ease progressiveEasing = hr::Ease::Unset;  // kept for content; the roll uses the default ease

  // The number shown: the rolling value with the progressive update on, else Value.
  int32_t ToDisplay() const { return useProgressiveUpdate ? tempValueToDisplay : Value; }
  int32_t TempValueToDisplay() const { return tempValueToDisplay; }
  bool IsRolling() const { return tween.IsActive(); }

  void UpdateDisplay();
  // Shows v at once, with no roll.
  void ForceUpdate(int32_t v);
  // Rolls the shown value to Value at progressiveUpdateSpeed, in maxDuration at most (game time).
  void ProgressiveUpdate();
  // The text for a number, as UpdateDisplay writes it.
  std::string TextFor(int64_t n) const;

  void OnEnable() override;
  void Update() override;

 private:
  void EndRoll();
  int32_t tempValueToDisplay = 0;
  hr::Tween tween;
};
