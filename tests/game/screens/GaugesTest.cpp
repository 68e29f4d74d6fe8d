// Gauges, the tutorial hand and the small UI widgets.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/screens/Gauges.h"
#include "game/screens/UAHand.h"
#include "game/screens/Widgets.h"
#include "tests/common/TestEngine.h"
#include "toolkit/input/MobileInputs.h"

namespace gauges_test {

using namespace Brightkit::UI;

// Each test builds its widgets by hand, fills in their public fields and drives them with Step.
// Sixty frames make one second, so Step(6) is 0.1 s, and the frame counts below are chosen against
// the widgets' own durations.
class GaugesTest : public hr::test::EngineTest {
 protected:
  // The transform is replaced before anything asks for it, so references and parents taken
  // afterwards point at the RectTransform. The static casts to RectTransform in this file rely on
  // that.
  hr::GameObject& Ui(const char* name, hr::Transform* parent = nullptr) {
    hr::GameObject& go = hr::GameObject::Create(name);
    go.ReplaceTransform<hr::RectTransform>();
    if (parent) go.GetTransform().SetParent(parent, false);
    return go;
  }
  // The fill is a child 720 units wide, the number from which the positions in the following-image
  // test are worked out. Only fillBar and maxValue are set; a test that needs smoothing or a raw
  // bar adds it itself.
  GaugeUI& MakeGauge(float max) {
    hr::GameObject& go = Ui("Gauge");
    auto& gauge = go.AddComponent<GaugeUI>();
    hr::GameObject& fill = Ui("Fill", &go.GetTransform());
    static_cast<hr::RectTransform&>(fill.GetTransform()).SetSizeDelta({720, 28});
    gauge.fillBar = &fill.AddComponent<hr::Image>();
    gauge.maxValue = max;
    return gauge;
  }
};

TEST_F(GaugesTest, TheDiscreteGaugeShowsOneUnitPerPointWithinItsMaximum) {
  hr::GameObject& root = Ui("Hearts");
  auto& gauge = root.AddComponent<GaugeDiscreteUI>();
  // The heart is both the template and the first unit, so a maximum of 5 means this object plus
  // four copies.
  gauge.baseHpUnit = &Ui("Heart", &root.GetTransform());
  gauge.Init(2, 5);
  ASSERT_EQ(gauge.units.size(), 5u);
  // Values outside the range are clamped before they are stored: 7 of 5 becomes 5 and -1 becomes
  // 0. CurrentValue and the number of lit units must agree each time.
  struct Case {
    int32_t value, current, shown;
  } cases[] = {{7, 5, 5}, {-1, 0, 0}, {3, 3, 3}, {5, 5, 5}};
  for (const Case& c : cases) {
    gauge.UpdateBar(c.value);
    EXPECT_EQ(gauge.CurrentValue(), c.current) << c.value;
    int shown = 0;
    for (auto& u : gauge.units) shown += u->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, c.shown) << c.value;
  }
  // Going from five units to two must leave the template and one copy. The children are counted a
  // frame later, so the old copies need not leave the hierarchy within the call.
  gauge.Init(1, 2);
  Step();
  EXPECT_EQ(root.GetTransform().ChildCount(), 2) << "a new maximum replaces the copies";
  EXPECT_EQ(gauge.units[0].Get(), gauge.baseHpUnit.Get());
}

TEST_F(GaugesTest, TheFillTakesTheRatioAtOnceOrSmoothly) {
  GaugeUI& gauge = MakeGauge(200);
  std::vector<float> reported;
  // The event carries the fill ratio and not the value: 50 of 200 is reported as 0.25.
  gauge.OnUpdateValue.Add([&](float f) { reported.push_back(f); });
  gauge.UpdateBar(50);
  EXPECT_FLOAT_EQ(gauge.fillBar->FillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(gauge.CurrentValue(), 50);
  EXPECT_EQ(reported, std::vector<float>{0.25f});

  gauge.useSmoothProgression = true;
  hr::GameObject& raw = Ui("Raw");
  // The raw bar is optional, as the first UpdateBar ran without one. It jumps to the target while
  // the main fill is still on its way.
  gauge.rawProgressionFillBar = &raw.AddComponent<hr::Image>();
  gauge.UpdateBar(200);
  EXPECT_FLOAT_EQ(gauge.rawProgressionFillBar->FillAmount(), 1.0f) << "the raw bar at once";
  EXPECT_FLOAT_EQ(gauge.fillBar->FillAmount(), 0.25f) << "the fill catches up";
  Step(6);
  // After 0.1 s the fill must have left 0.25 without being near 1, which tells smoothing apart
  // from both a stuck bar and a jump.
  const float early = gauge.fillBar->FillAmount();
  EXPECT_GT(early, 0.25f);
  EXPECT_LT(early, 0.9f);
  Step(120);
  EXPECT_NEAR(gauge.fillBar->FillAmount(), 1.0f, 0.01f);
  // While smoothing, the event reports the fill being displayed and not the target, so listeners
  // move together with the bar.
  EXPECT_NEAR(reported.back(), gauge.fillBar->FillAmount(), 1e-6f);

  // The target is 100 of 200, a fill of 0.5. Smoothing is off while the tween runs, otherwise two
  // movers would write the same fill; forty frames, about 0.67 s, are enough for it to end.
  hr::Tween t = gauge.PlayProgress(100, 0.5f, 0);
  EXPECT_FALSE(gauge.useSmoothProgression);
  Step(40);
  EXPECT_FALSE(t.IsActive());
  EXPECT_NEAR(gauge.fillBar->FillAmount(), 0.5f, 0.01f);
  EXPECT_TRUE(gauge.useSmoothProgression) << "smoothing back after the tween";

  // With a maximum of 0 there is no ratio to form, so the fill falls to 0 and an error is logged.
  // Smoothing is switched off first because the result is read in the same frame.
  gauge.maxValue = 0;
  gauge.useSmoothProgression = false;
  gauge.UpdateBar(10);
  EXPECT_EQ(gauge.fillBar->FillAmount(), 0.0f) << "no NaN fill";
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "maxValue is 0"));
}

TEST_F(GaugesTest, GaugeTextAndTheFollowingImage) {
  GaugeUI& gauge = MakeGauge(200);
  auto& text = gauge.GetGameObject().AddComponent<GaugeText>();
  text.text = &Ui("Label").AddComponent<hr::Text>();
  text.usePercentage = true;
  // Switching it off and on runs the binding again with the label already assigned.
  text.SetEnabled(false);
  text.SetEnabled(true);  // binds to the gauge found on its object
  // 100 of 200 is 50 percent, written as a bare number without a sign.
  gauge.UpdateBar(100);
  EXPECT_EQ(text.text->GetText(), "50");
  text.usePercentage = false;
  // The placeholder takes the raw value when percentages are off: 30, not the 15 percent it stands
  // for.
  text.formatting = "{0} pts";
  gauge.UpdateBar(30);
  EXPECT_EQ(text.text->GetText(), "30 pts");

  hr::GameObject& knob = Ui("Knob", &gauge.GetTransform());
  auto& follow = knob.AddComponent<ImageFollowSlider>();
  // The follower is off while its gauge is assigned and the value changes. Enabling must therefore
  // both subscribe and catch up with the present fill, since no event comes to move it.
  follow.SetEnabled(false);
  follow.gauge = &gauge;
  gauge.UpdateBar(50);
  follow.SetEnabled(true);
  // Positions run from the centre of the fill: -360 + 0.25 * 720 = -180, and a full bar ends at
  // 360.
  EXPECT_NEAR(knob.GetTransform().LocalPosition().x, -180, 1e-3) << "a quarter along a 720 wide fill";
  // 400 of 200 is a ratio of 2, which unclamped would put the knob at 1080.
  gauge.UpdateBar(400);
  EXPECT_NEAR(knob.GetTransform().LocalPosition().x, 360, 1e-3) << "clamped to the end";
  follow.SetEnabled(false);
  // A knob still subscribed would go to -360 here.
  gauge.UpdateBar(0);
  EXPECT_NEAR(knob.GetTransform().LocalPosition().x, 360, 1e-3) << "no longer following";
}

TEST_F(GaugesTest, TheHealthBar) {
  auto& bar = Ui("Health").AddComponent<HealthBarUI>();
  bar.fillbar = &Ui("Fill").AddComponent<hr::Image>();
  bar.healthValue = &Ui("Value").AddComponent<hr::Text>();
  // The maximum comes first and the current value second, so this is 1 of 4.
  bar.Init(4, 1);
  EXPECT_FLOAT_EQ(bar.fillbar->FillAmount(), 0.25f);
  EXPECT_EQ(bar.healthValue->GetText(), "1");
  bar.SetValue(3, false);
  EXPECT_EQ(bar.healthValue->GetText(), "1") << "not redrawn unless asked";
  bar.SetValue(3, true);
  EXPECT_FLOAT_EQ(bar.fillbar->FillAmount(), 0.75f);
  // 0 of 0 would be NaN in floating point, and NaN fails the equality check below.
  bar.Init(0, 0);
  EXPECT_EQ(bar.fillbar->FillAmount(), 0.0f);
}

TEST_F(GaugesTest, SqueezeOnClickSqueezesAndComesBackAndRestartsOnASecondClick) {
  hr::GameObject& go = Ui("Claim");
  auto& button = go.AddComponent<hr::Button>();
  // Nothing connects the two by hand: the squeeze finds the button on its own object.
  auto& squeeze = go.AddComponent<SqueezeOnClick>();
  squeeze.scalingTransform = &go.GetTransform();
  squeeze.squeezing = {1.2f, 0.8f, 1};
  button.Press();
  Step(6);  // 0.1 s: fully squeezed
  EXPECT_NEAR(go.GetTransform().LocalScale().x, 1.2f, 0.02f);
  EXPECT_NEAR(go.GetTransform().LocalScale().y, 0.8f, 0.02f);
  button.Press();  // restarts from the start scale, not from the squeezed one
  // If the second click took the current scale as its start, the object would settle at 1.2 by 0.8
  // and drift further with each quick click.
  EXPECT_EQ(go.GetTransform().LocalScale(), hr::Vector3(1.0f));
  // Thirteen frames cover the whole way out and back, with the first six spent reaching the
  // squeezed scale.
  Step(13);
  EXPECT_NEAR(go.GetTransform().LocalScale().x, 1.0f, 1e-4f);
  EXPECT_FALSE(squeeze.IsSqueezing());
  squeeze.SetEnabled(false);
  button.Press();
  EXPECT_FALSE(squeeze.IsSqueezing()) << "switched off, it does not listen";
}

TEST_F(GaugesTest, ToggleModifiersFollowTheToggle) {
  hr::GameObject& go = Ui("Sound");
  auto& toggle = go.AddComponent<hr::Toggle>();
  auto& image = go.AddComponent<hr::Image>();
  // The colour is set before Reset is called, because Reset copies it as the default.
  image.SetColor(hr::Color(0.5f, 0.5f, 0.5f, 1));
  hr::GameObject& label = Ui("Label", &go.GetTransform());
  auto& text = label.AddComponent<hr::Text>();
  auto& colour = go.AddComponent<ToggleImageColorModifier>();
  colour.Reset();  // the editor's reset: target and default from the object
  EXPECT_EQ(colour.imageTarget.Get(), &image);
  EXPECT_EQ(colour.defaultColor, hr::Color(0.5f, 0.5f, 0.5f, 1));
  colour.selectedColor = hr::Color(0, 1, 0, 1);
  auto& textColour = go.AddComponent<ToggleTextModifier>();
  textColour.Reset();
  EXPECT_EQ(textColour.textTarget.Get(), &text) << "the text is searched in the children";
  textColour.selectedColor = hr::Color(1, 0, 0, 1);
  auto& sprite = go.AddComponent<ToggleImageSpriteModifier>();
  sprite.imageTarget = &image;
  sprite.defaultSprite = "off";
  sprite.selectedSprite = "on";
  // The sprite names were assigned after the component was added, so it is enabled again to apply
  // them. The toggle is still off, hence the default sprite.
  sprite.SetEnabled(false);
  sprite.SetEnabled(true);
  EXPECT_EQ(image.SpriteName(), "off") << "applied when enabled";

  int changes = 0;
  toggle.OnValueChanged.Add([&](bool) { ++changes; });
  toggle.Press();
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_EQ(image.GetColor(), hr::Color(0, 1, 0, 1));
  EXPECT_EQ(text.GetColor(), hr::Color(1, 0, 0, 1));
  EXPECT_EQ(image.SpriteName(), "on");
  // The toggle is already on, so the counter stays at 1 from the press.
  toggle.SetIsOn(true);
  EXPECT_EQ(changes, 1) << "no change, no event";
  toggle.SetInteractable(false);
  toggle.Press();
  EXPECT_TRUE(toggle.IsOn()) << "a disabled toggle does not flip";
  toggle.SetInteractable(true);
  toggle.Press();
  EXPECT_EQ(image.GetColor(), hr::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(image.SpriteName(), "off");
}

TEST_F(GaugesTest, WidthFromTextFitsTheLabelAShortMomentAfterEnable) {
  hr::GameObject& go = Ui("Badge");
  auto& rt = static_cast<hr::RectTransform&>(go.GetTransform());
  auto& text = Ui("Label", &go.GetTransform()).AddComponent<hr::Text>();
  text.SetText("MONEY SHOT !");
  auto& fitter = go.AddComponent<WidthFromTextFitter>();
  fitter.text = &text;
  // Both sides start at 100, which is also why the height is still expected to be 100 at the end.
  EXPECT_EQ(rt.SizeDelta().x, 100) << "not yet";
  Step(2);
  EXPECT_FLOAT_EQ(rt.GetRect().width, 130);
  EXPECT_FLOAT_EQ(rt.GetRect().height, 100) << "the height stays";
}

TEST_F(GaugesTest, TheHandHidesFirstAndShowsFromTheNextTouchDown) {
  hr::GameObject& root = Ui("Hand");
  hr::GameObject& pivot = Ui("Pivot", &root.GetTransform());
  auto& hand = root.AddComponent<UAHand>();
  hand.self = &static_cast<hr::RectTransform&>(root.GetTransform());
  hand.pivot = &static_cast<hr::RectTransform&>(pivot.GetTransform());
  hand.image = &Ui("Image", &pivot.GetTransform()).AddComponent<hr::Image>();
  hand.circleImage = &Ui("Ring", &pivot.GetTransform()).AddComponent<hr::Image>();
  hand.size = 1;
  hand.duration = 0.5f;
  // Two assets, so the second Change below returns the index to 0.
  hand.assets = {{"hand", {10, -20}}, {"hand-point", {0, 0}}};
  Step();
  EXPECT_FALSE(pivot.ActiveSelf()) << "hidden on the first frame";
  Step(10);
  EXPECT_FALSE(pivot.ActiveSelf());

  auto& input = hr::InputSource::Current();
  input.PushMouseButton(0, true, {300, 400});
  Step();
  EXPECT_TRUE(pivot.ActiveSelf());
  EXPECT_TRUE(hand.Pressing());
  EXPECT_EQ(root.GetTransform().Position(), hr::Vector3(300, 400, 0)) << "at the touch";
  // The finger moves while held. Forty frames outlast the 0.5 s duration, so the press phase is
  // over and the ring has reached full alpha.
  input.PushMouseMove({400, 400});
  Step(40);
  EXPECT_FALSE(hand.Pressing());
  EXPECT_NEAR(hand.circleImage->GetColor().a, 1.0f, 1e-6f) << "the ring is full once pressed";
  // The bound stops short of 400, which leaves room for the hand to trail the finger a little.
  EXPECT_GT(root.GetTransform().Position().x, 390) << "follows the held finger";
  EXPECT_EQ(hand.image->SpriteName(), "hand");
  hand.Change();
  hand.Change();
  EXPECT_EQ(hand.Index(), 0) << "wraps after the last asset";
  // Release has a phase of its own: the hand is still releasing one frame after the finger lifts,
  // and the pivot goes inactive only once that has run out.
  input.PushMouseButton(0, false, {400, 400});
  Step();
  EXPECT_TRUE(hand.Releasing());
  Step(40);
  EXPECT_FALSE(pivot.ActiveSelf()) << "hidden when released";
  hr::Time::SetTimeScale(0);
  // After Deactivate, the kind of press that showed the hand earlier must leave the pivot hidden.
  hand.Deactivate();
  input.PushMouseButton(0, true, {100, 100});
  Step(40);
  EXPECT_FALSE(pivot.ActiveSelf()) << "inactive, touches are ignored";
}

}  // namespace gauges_test
