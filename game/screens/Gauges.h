// Gauges of the UI: a value shown as a fill (GaugeUI, optionally smoothed), as a row of unit images
// (GaugeDiscreteUI) or as text (GaugeText); an image that rides along a gauge's fill
// (ImageFollowSlider) and a minimal fill-and-number health bar (HealthBarUI).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Brightkit::UI {

class GaugeUI : public hr::Behaviour {
 public:
  bool autoInit = false;
  hr::Ref<hr::Image> fillBar;
  bool useSmoothProgression = false;
  hr::Ref<hr::Image> rawProgressionFillBar;  // optional: shows the target at once while the fill catches up
  float smoothTime = 0.5f;
  float maxValue = 1;
  float desiredFillAmount = 0;
  float smoothFillSpeed = 0;  // the smoothing's velocity
  hr::Event<> OnUpdate;
  hr::Event<float> OnUpdateValue;

  float MaxValue() const { return maxValue; }
  float CurrentValue() const { return desiredFillAmount * maxValue; }
  float NormalizedValue() const { return desiredFillAmount; }
  // The fill the bar shows now (it trails the desired fill while smoothing).
  float ShownFill() const;

  void Init(float value, float max);
  // Fill = value / maxValue; xpdelta is not used.
  void UpdateBar(float value, float xpdelta = 0);
  // Tweens the bar from `from` (the current value when 0 or less) to `to`, unsmoothed while it runs.
  hr::Tween PlayProgress(float to, float duration, float from = -1);

  void Awake() override;
  void Update() override;

 private:
  hr::Tween _manualTween;
};

class GaugeDiscreteUI : public hr::Behaviour {
 public:
  bool autoInit = false;
  hr::Ref<hr::GameObject> baseHpUnit;  // the first unit, also the template of the others
  int32_t maxValue = 0;
  std::vector<hr::Ref<hr::GameObject>> units;

  int32_t CurrentValue() const { return currentValue_; }
  void Init(int32_t value, int32_t max);
  // Clamped to [0, maxValue]; unit i is shown exactly when i < value.
  void UpdateBar(int32_t value);

  void Awake() override;

 private:
  int32_t currentValue_ = 0;
};

class GaugeText : public hr::Behaviour {
 public:
  hr::Ref<hr::Text> text;
  std::string numberFormat = "0";
  std::string formatting = "{0}";
  bool usePercentage = false;
  hr::Ref<GaugeUI> gauge;

  void Refresh();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

class ImageFollowSlider : public hr::Behaviour {
 public:
  hr::Ref<GaugeUI> gauge;
  hr::Vector3 startValue{0.0f};
  hr::Vector3 endValue{0.0f};

  // Local position at fraction v (clamped to 0..1) from startValue to endValue.
  void Place(float v);
  void OnEnable() override;
  void OnDisable() override;
};

class HealthBarUI : public hr::Behaviour {
 public:
  int32_t maxHealth = 0;
  int32_t health = 0;
  hr::Ref<hr::Image> fillbar;
  hr::Ref<hr::Text> healthValue;

  void Init(int32_t max, int32_t current);
  void SetValue(int32_t value, bool update);
  void UpdateHealth();
};

}  // namespace Brightkit::UI
