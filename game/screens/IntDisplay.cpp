/*
 * Writes a number into the label and animates it towards Value. A roll tweens tempValueToDisplay
 * while UpdateEachFrame makes Update rewrite the text; EndRoll then lands on the exact target and
 * stops the rewriting. UpdateDisplay shows the tweened number only when useProgressiveUpdate is
 * set, and Value otherwise.
 */
#include "game/screens/IntDisplay.h"

#include <algorithm>

#include "engine/platform/NumberFormat.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/screens/StringExtension.h"

std::string IntDisplay::TextFor(int64_t n) const {
  std::string number;
  if (contract) {
    // Contract gets a 32-bit number, so the largest balance plus one is held at INT32_MAX here.
    number = Brightkit::StringExtension::Contract(static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)),
                                                  true, contractAt10K, 80);
  } else {
    number = hr::NumberFormat::Format(n, IntFormat);
  }
  std::string out;
  const std::string& f = TextFormat;
  // "LEVEL {0}" with 7 gives "LEVEL 7", while "{{0}}" gives the literal "{0}".
  for (size_t i = 0; i < f.size(); ++i) {
    if (f.compare(i, 3, "{0}") == 0) {
      out += number;
      i += 2;
    } else if ((f[i] == '{' || f[i] == '}') && i + 1 < f.size() && f[i + 1] == f[i]) {
      out += f[i++];  // "{{" and "}}" stand for one brace
    } else {
      out += f[i];
    }
  }
  return out;
}

void IntDisplay::UpdateDisplay() {
  hr::Text* text = TxtDisplay.Get();
  if (!text) return;
  // Counted in 64 bits: the largest balance plus one must not wrap.
  const int64_t n = static_cast<int64_t>(ToDisplay()) + (addOne ? 1 : 0);
  text->SetText(TextFor(n));
}

void IntDisplay::ForceUpdate(int32_t v) {
  // A roll still running would write over the number set here.
  tween.Kill();
  Value = tempValueToDisplay = v;
  UpdateDisplay();
}

void IntDisplay::ProgressiveUpdate() {
  tween.Kill();
  UpdateEachFrame = true;
  // A speed of 0 or less would divide by zero: the roll then takes the longest time.
  const float gap = static_cast<float>(static_cast<int64_t>(Value) - tempValueToDisplay);
  // From 100 to 150 at 10 units per second would take 5 seconds, cut to a maxDuration of 2. With a
  // positive speed, a drop gives a negative time and an equal value gives 0, so both go straight
  // to EndRoll.
  const float duration = progressiveUpdateSpeed > 0 ? std::min(maxDuration, gap / progressiveUpdateSpeed) : maxDuration;
  if (!(duration > 0)) {
    EndRoll();
    return;
  }
  tween = hr::Tweens::To<int>([this] { return tempValueToDisplay; }, [this](const int& v) { tempValueToDisplay = v; },
                              Value, duration);
  tween.SetTarget(*this).OnComplete([this] { EndRoll(); });
}

void IntDisplay::EndRoll() {
  tween = {};
  tempValueToDisplay = Value;
  UpdateDisplay();
  UpdateEachFrame = false;
}

void IntDisplay::OnEnable() {
  if (useProgressiveUpdate)
    ProgressiveUpdate();
  else
    UpdateDisplay();
}

void IntDisplay::Update() {
  if (UpdateEachFrame) UpdateDisplay();
}

HR_REFLECT(IntDisplay) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(Value);
  HR_FIELD(TxtDisplay);
  HR_FIELD(IntFormat);
  HR_FIELD(TextFormat);
  HR_FIELD(UpdateEachFrame);
  HR_FIELD(addOne);
  HR_FIELD(contract);
  HR_FIELD(contractAt10K);
  HR_FIELD(useProgressiveUpdate);
  HR_FIELD(progressiveUpdateSpeed);
  HR_FIELD(maxDuration);
  HR_FIELD(progressiveEasing);
  HR_METHOD(UpdateDisplay);
  HR_METHOD(ForceUpdate, "value");
  HR_METHOD(ProgressiveUpdate);
}
