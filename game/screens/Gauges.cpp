/*
 * Turns values into fills, unit rows, texts and positions. In GaugeUI, UpdateBar computes the
 * wanted fraction; without smoothing it sets the fill there, otherwise Update moves the fill
 * towards it frame by frame. Two events carry the result on: OnUpdate tells GaugeText that the
 * wanted value changed, and OnUpdateValue gives ImageFollowSlider the fraction on display.
 * GaugeDiscreteUI and HealthBarUI work on their own, without these events.
 */
#include "game/screens/Gauges.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/NumberFormat.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace Brightkit::UI {

namespace {
// value / max, with a maximum of 0 (or not a number) reported instead of filling with NaN.
float Ratio(float value, float max, const hr::Component& who) {
  // Written as !(max > 0) so that NaN is caught along with zero and negative maxima. The quotient
  // itself is not clamped: 150 of 100 gives 1.5.
  if (!(max > 0) || !std::isfinite(max)) {
    hr::Log::Errorf("{} on '{}': maxValue is {}, the gauge shows empty", who.TypeName(), who.GetGameObject().Name(),
                    max);
    return 0;
  }
  return value / max;
}
}  // namespace

float GaugeUI::ShownFill() const { return fillBar ? fillBar->FillAmount() : desiredFillAmount; }

void GaugeUI::Awake() {
  if (autoInit) UpdateBar(0, 0);
}

void GaugeUI::Init(float value, float max) {
  // The maximum has to be stored before UpdateBar, which divides by the field and ignores its
  // second argument.
  maxValue = max;
  UpdateBar(value, max);
}

// A value of 30 with maxValue 120 gives 0.25. With smoothing on, only the target and the optional
// raw bar change here, and OnUpdateValue is left to Update. OnUpdate fires in both modes, after
// desiredFillAmount is set, so its listeners read the new value.
void GaugeUI::UpdateBar(float value, float) {
  desiredFillAmount = Ratio(value, maxValue, *this);
  if (!useSmoothProgression) {
    if (hr::Image* fill = fillBar.Get()) fill->SetFillAmount(desiredFillAmount);
    OnUpdateValue.Invoke(desiredFillAmount);
  } else if (hr::Image* raw = rawProgressionFillBar.Get()) {
    raw->SetFillAmount(desiredFillAmount);
  }
  OnUpdate.Invoke();
}

void GaugeUI::Update() {
  if (!useSmoothProgression) return;
  hr::Image* fill = fillBar.Get();
  if (!fill) return;
  // Starts from the fill the image has now and carries smoothFillSpeed from frame to frame, which
  // keeps the motion continuous when the target changes midway.
  const float shown =
      hr::Mathf::SmoothDamp(fill->FillAmount(), desiredFillAmount, smoothFillSpeed, smoothTime, hr::Time::DeltaTime());
  fill->SetFillAmount(shown);
  OnUpdateValue.Invoke(shown);
}

// The bounds are values, not fractions: with maxValue 200, a tween to 50 ends at a fill of 0.25.
// Smoothing is off during the tween because UpdateBar would otherwise move only the target and the
// bar would lag behind. The callbacks hold a reference and test it, since the gauge may be gone
// when they run.
hr::Tween GaugeUI::PlayProgress(float to, float duration, float from) {
  _manualTween.Kill();
  const bool smooth = useSmoothProgression;
  useSmoothProgression = false;
  const float start = from > 0 ? from : CurrentValue();
  hr::Ref<GaugeUI> self(this);
  _manualTween = hr::Tweens::Value(start, to, duration, [self](const float& v) {
    if (self) self->UpdateBar(v, 0);
  });
  _manualTween.SetTarget(*this).OnComplete([self, smooth] {
    if (self) self->useSmoothProgression = smooth;
  });
  return _manualTween;
}

void GaugeDiscreteUI::Awake() {
  if (autoInit) Init(0, maxValue);
}

void GaugeDiscreteUI::Init(int32_t value, int32_t max) {
  maxValue = std::max(0, max);
  // Unit 0 is the template and must survive, as the new copies are made from it; the comparison
  // also spares it if it is listed again further on.
  for (size_t i = 1; i < units.size(); ++i)
    if (units[i] && units[i] != baseHpUnit) hr::DestroyImmediate(units[i].Get());
  units.clear();
  hr::GameObject* base = baseHpUnit.Get();
  if (!base) {
    hr::Log::Errorf("GaugeDiscreteUI on '{}': no unit to copy", GetGameObject().Name());
  } else {
    units.emplace_back(base);
    // The template counts as the first unit, so a maximum of 3 makes two copies, placed under the
    // same parent.
    for (int32_t i = 1; i < maxValue; ++i) units.emplace_back(hr::Instantiate(*base, base->GetTransform().Parent()));
  }
  UpdateBar(value);
}

void GaugeDiscreteUI::UpdateBar(int32_t value) {
  value = std::clamp(value, 0, maxValue);
  currentValue_ = value;
  for (size_t i = 0; i < units.size(); ++i)
    if (units[i]) units[i]->SetActive(static_cast<int32_t>(i) < value);
  // Without units (a maximum of 0) the template stays hidden.
  if (units.empty() || maxValue == 0)
    if (hr::GameObject* base = baseHpUnit.Get()) base->SetActive(false);
}

void GaugeText::Awake() {
  // OnEnable subscribes to whatever gauge holds, so the sibling has to be found before that.
  if (!gauge) gauge = GetComponent<GaugeUI>();
  if (!gauge) hr::Log::Errorf("GaugeText on '{}': no GaugeUI on the object", GetGameObject().Name());
  Refresh();
}

void GaugeText::OnEnable() {
  if (GaugeUI* g = gauge.Get()) g->OnUpdate.Add(this, &GaugeText::Refresh);
}

void GaugeText::OnDisable() {
  if (GaugeUI* g = gauge.Get()) g->OnUpdate.Remove(this, &GaugeText::Refresh);
}

void GaugeText::Refresh() {
  hr::Text* label = text.Get();
  const GaugeUI* g = gauge.Get();
  if (!label || !g) return;
  // With a fraction of 0.25 and a maxValue of 120 this is 25 as a percentage and 30 otherwise.
  const double n = usePercentage ? g->desiredFillAmount * 100.0 : g->desiredFillAmount * g->maxValue;
  const std::string number = hr::NumberFormat::Format(n, numberFormat);
  std::string out;
  // Replaces every "{0}", so "HP {0}" with 30 becomes "HP 30". Adding 2 plus the loop's own step
  // passes the three characters; near the end compare sees a shorter piece and does not match.
  for (size_t i = 0; i < formatting.size(); ++i) {
    if (formatting.compare(i, 3, "{0}") == 0) {
      out += number;
      i += 2;
    } else {
      out += formatting[i];
    }
  }
  label->SetText(out);
}

void ImageFollowSlider::Place(float v) {
  GetTransform().SetLocalPosition(glm::mix(startValue, endValue, hr::Mathf::Clamp01(v)));
}

// The path spans the fill image's width around the local origin: a width of 200 runs from -100 to
// 100, and a fraction of 0.25 lands at -50. The width is measured only here, so a later resize
// counts from the next enable, and startValue and endValue are overwritten each time.
void ImageFollowSlider::OnEnable() {
  GaugeUI* g = gauge.Get();
  if (!g) return;
  g->OnUpdateValue.Add(this, &ImageFollowSlider::Place);
  float w = 0;
  if (hr::Image* fill = g->fillBar.Get()) w = fill->GetRectTransform().GetRect().width;
  startValue = {-w / 2, 0, 0};
  endValue = {w / 2, 0, 0};
  // The fill shown now: the value the gauge reports to its listeners (0..1).
  Place(g->ShownFill());
}

void ImageFollowSlider::OnDisable() {
  if (GaugeUI* g = gauge.Get()) g->OnUpdateValue.Remove(this, &ImageFollowSlider::Place);
}

void HealthBarUI::Init(int32_t max, int32_t current) {
  maxHealth = max;
  health = current;
  UpdateHealth();
}

// With update false the number is only stored; the bar and label keep the old one until
// UpdateHealth runs.
void HealthBarUI::SetValue(int32_t value, bool update) {
  health = value;
  if (update) UpdateHealth();
}

void HealthBarUI::UpdateHealth() {
  if (hr::Image* fill = fillbar.Get())
    fill->SetFillAmount(Ratio(static_cast<float>(health), static_cast<float>(maxHealth), *this));
  if (hr::Text* label = healthValue.Get()) label->SetText(std::to_string(health));
}

}  // namespace Brightkit::UI

HR_REFLECT(Brightkit::UI::GaugeUI) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(autoInit);
  HR_FIELD(fillBar);
  HR_FIELD(useSmoothProgression);
  HR_FIELD(rawProgressionFillBar);
  HR_FIELD(smoothTime);
  HR_FIELD(maxValue);
  HR_METHOD(Init, "value", "maxValue");
  HR_METHOD(UpdateBar, "value", "xpdelta");
}

HR_REFLECT(Brightkit::UI::GaugeDiscreteUI) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(autoInit);
  HR_FIELD(baseHpUnit);
  HR_FIELD(maxValue);
  HR_FIELD(units);
  HR_METHOD(Init, "value", "maxValue");
  HR_METHOD(UpdateBar, "value");
}

HR_REFLECT(Brightkit::UI::GaugeText) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(text);
  HR_FIELD(numberFormat);
  HR_FIELD(formatting);
  HR_FIELD(usePercentage);
  HR_FIELD(gauge);
}

HR_REFLECT(Brightkit::UI::ImageFollowSlider) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(gauge);
  HR_FIELD(startValue);
  HR_FIELD(endValue);
}

HR_REFLECT(Brightkit::UI::HealthBarUI) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(maxHealth);
  HR_FIELD(health);
  HR_FIELD(fillbar);
  HR_FIELD(healthValue);
  HR_METHOD(Init, "max", "current");
  HR_METHOD(SetValue, "value", "update");
  HR_METHOD(UpdateHealth);
}
