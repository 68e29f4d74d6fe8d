// The interactive widgets: slider, text field, switch, drop-down list and the masked scroll view,
// driven by fingers and the keyboard through the input source as a player would.
#include <gtest/gtest.h>

#include "engine/input/InputSource.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Switch.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace hr {
namespace {

class WidgetsTest : public test::UiTest {
 protected:
  InputSource& in = InputSource::Of(*engine);
  EventSystem& events = EventSystem::Of(*engine);
  Canvas& canvas = MakeCanvas("Canvas");

  void Tap(Vector2 canvasPos) {
    in.PushDown(0, ScreenOf(canvasPos));
    Step();
    in.PushUp(0, ScreenOf(canvasPos));
    Step(2);
  }
  void Drag(Vector2 from, Vector2 to, int steps = 4) {
    in.PushDown(0, ScreenOf(from));
    Step();
    for (int i = 1; i <= steps; ++i) {
      in.PushMove(0, ScreenOf(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps))));
      Step();
    }
    in.PushUp(0, ScreenOf(to));
    Step(2);
  }
  void Type(std::string_view text) {
    in.PushText(text);
    Step();
  }
  void Press(Key k) {
    in.PushKey(k);
    Step();
  }

  // A 400 x 40 slider at the canvas centre, its fill and handle children.
  Slider& MakeSlider(float min, float max) {
    Image& back = MakeImage(canvas.GetTransform(), "Slider", {0, 0}, {400, 40});
    Slider& s = back.GetGameObject().AddComponent<Slider>();
    RectTransform& fill = MakeRect(back.GetRectTransform(), "Fill", {0, 0}, {0, 0});
    RectTransform& handle = MakeRect(back.GetRectTransform(), "Handle", {0, 0}, {40, 40});
    s.fillRect = &fill;
    s.handleRect = &handle;
    s.SetMinValue(min);
    s.SetMaxValue(max);
    return s;
  }

  InputField& MakeField(Vector2 pos, InputField::ContentType type = InputField::ContentType::Standard) {
    Image& back = MakeImage(canvas.GetTransform(), "Field", pos, {400, 60});
    InputField& f = back.GetGameObject().AddComponent<InputField>();
    RectTransform& label = MakeRect(back.GetRectTransform(), "Text", {0, 0}, {380, 50});
    Text& t = label.GetGameObject().AddComponent<Text>();
    t.SetRaycastTarget(false);
    f.textComponent = &t;
    f.contentType = type;
    return f;
  }
};

TEST_F(WidgetsTest, SliderFollowsTheFingerAlongItsRectangle) {
  Slider& s = MakeSlider(0, 20);
  std::vector<float> seen;
  s.OnValueChanged.Add([&](float v) { seen.push_back(v); });
  // Down at the middle, dragged to three quarters, then past the right end.
  in.PushDown(0, ScreenOf({0, 0}));
  Step();
  EXPECT_TRUE(s.Held());
  EXPECT_FLOAT_EQ(s.Value(), 10);
  in.PushMove(0, ScreenOf({100, 30}));  // off its line vertically: only x counts
  Step();
  EXPECT_FLOAT_EQ(s.Value(), 15);
  in.PushMove(0, ScreenOf({500, 0}));
  Step();
  EXPECT_FLOAT_EQ(s.Value(), 20);
  in.PushUp(0, ScreenOf({500, 0}));
  Step(2);
  EXPECT_FALSE(s.Held());
  EXPECT_EQ(seen, (std::vector<float>{10, 15, 20}));
  EXPECT_FLOAT_EQ(s.handleRect->AnchorMin().x, 1);
  EXPECT_FLOAT_EQ(s.fillRect->AnchorMax().x, 1);
}

TEST_F(WidgetsTest, SliderKeepsItsValueInsideASaneRange) {
  struct Case {
    const char* name;
    float min, max;
    bool whole;
    float set;
    float expected;
  };
  const Case cases[] = {
      {"clamped above", 0, 20, false, 35, 20},
      {"clamped below", -5, 5, false, -9, -5},
      {"range given backwards is swapped", 10, -10, false, -3, -3},
      {"whole numbers round", 0, 10, true, 3.6f, 4},
  };
  for (const Case& c : cases) {
    Slider& s = MakeSlider(c.min, c.max);
    s.SetWholeNumbers(c.whole);
    s.SetValue(c.set);
    EXPECT_FLOAT_EQ(s.Value(), c.expected) << c.name;
    EXPECT_LE(s.MinValue(), s.MaxValue()) << c.name;
  }
  Slider& s = MakeSlider(0, 1);
  s.SetValue(0.5f);
  s.SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(s.Value(), 0.5f);
  EXPECT_TRUE(log.Contains(LogType::Error, "Slider.value: nan is not a number"));
  // A slider that is switched off or not interactable ignores fingers.
  s.interactable = false;
  Tap({190, 0});
  EXPECT_FLOAT_EQ(s.Value(), 0.5f);
}

TEST_F(WidgetsTest, TextFieldTakesTypedTextWhileSelectedOnly) {
  InputField& f = MakeField({0, 0});
  InputField& other = MakeField({0, 300});
  std::vector<std::string> events_;
  f.OnSelected.Add([&] { events_.push_back("select"); });
  f.OnDeselected.Add([&] { events_.push_back("deselect"); });
  f.OnEndEdit.Add([&](const std::string& t) { events_.push_back("end " + t); });
  Type("ignored");
  EXPECT_EQ(f.GetText(), "");
  EXPECT_FALSE(in.TextInputWanted());

  Tap({0, 0});
  EXPECT_TRUE(f.IsFocused());
  EXPECT_TRUE(in.TextInputWanted());  // the platform keyboard comes up
  Type("héllo\nwo\trld");             // line breaks and tabs are never taken
  EXPECT_EQ(f.GetText(), "hélloworld");
  EXPECT_EQ(f.textComponent->GetText(), "hélloworld|");
  for (int i = 0; i < 5; ++i) Press(Key::Left);  // characters, not bytes: before "w"
  Press(Key::Backspace);
  EXPECT_EQ(f.GetText(), "héllworld");
  Press(Key::Home);
  Press(Key::Delete);
  Type("<b>");
  EXPECT_EQ(f.GetText(), "<b>éllworld");
  EXPECT_FALSE(f.textComponent->RichText());  // typed tags stay text

  // A press on another field moves the selection; Return ends that edit.
  Tap({0, 300});
  EXPECT_FALSE(f.IsFocused());
  EXPECT_TRUE(other.IsFocused());
  Type("x");
  Press(Key::Return);
  EXPECT_FALSE(other.IsFocused());
  EXPECT_FALSE(in.TextInputWanted());
  EXPECT_EQ(other.GetText(), "x");
  EXPECT_EQ(f.GetText(), "<b>éllworld");
  EXPECT_EQ(events_, (std::vector<std::string>{"select", "end <b>éllworld", "deselect"}));
}

TEST_F(WidgetsTest, TextFieldKeepsToItsNumberTypeAndLimit) {
  struct Case {
    const char* name;
    InputField::ContentType type;
    int limit;
    const char* typed;
    const char* expected;
  };
  const Case cases[] = {
      {"integer", InputField::ContentType::IntegerNumber, 0, "-1a2-3.5", "-1235"},
      {"decimal", InputField::ContentType::DecimalNumber, 0, "3.1.4-", "3.14"},
      {"limit counts characters", InputField::ContentType::Standard, 3, "ééééé", "ééé"},
  };
  for (const Case& c : cases) {
    InputField& f = MakeField({0, 0}, c.type);
    f.characterLimit = c.limit;
    f.Select();
    Type(c.typed);
    EXPECT_EQ(f.GetText(), c.expected) << c.name;
    f.Deselect();
    f.GetGameObject().SetActive(false);  // the next case's field takes its place
  }
}

TEST_F(WidgetsTest, SwitchMovesItsKnobAndColoursItsTrack) {
  Image& track = MakeImage(canvas.GetTransform(), "Switch", {0, 0}, {120, 60});
  Switch& sw = track.GetGameObject().AddComponent<Switch>();
  RectTransform& knob = MakeRect(track.GetRectTransform(), "Knob", {0, 0}, {60, 60});
  sw.knob = &knob;
  sw.track = &track;
  sw.SetIsOnWithoutNotify(false);
  bool last = false;
  sw.OnValueChanged.Add([&](bool v) { last = v; });
  Tap({0, 0});
  EXPECT_TRUE(sw.IsOn());
  EXPECT_TRUE(last);
  EXPECT_FLOAT_EQ(knob.AnchorMin().x, 1);
  EXPECT_FLOAT_EQ(knob.Pivot().x, 1);
  EXPECT_EQ(track.GetColor(), sw.onColor);
  Tap({0, 0});
  EXPECT_FALSE(sw.IsOn());
  EXPECT_FLOAT_EQ(knob.AnchorMax().x, 0);
  EXPECT_EQ(track.GetColor(), sw.offColor);
}

TEST_F(WidgetsTest, DropdownOpensItsListAndChoosesTheTappedRow) {
  Image& box = MakeImage(canvas.GetTransform(), "Drop", {0, 200}, {300, 60});
  Dropdown& d = box.GetGameObject().AddComponent<Dropdown>();
  RectTransform& caption = MakeRect(box.GetRectTransform(), "Caption", {0, 0}, {300, 60});
  Text& text = caption.GetGameObject().AddComponent<Text>();
  text.SetRaycastTarget(false);
  // The list hangs below the box: rows of 60 from its top.
  RectTransform& list = MakeRect(box.GetRectTransform(), "List", {0, -180}, {300, 300});
  d.captionText = &text;
  d.list = &list;
  d.AddOptions({"Easy", "Normal", "Hard"});
  Step();
  EXPECT_FALSE(d.IsExpanded());
  EXPECT_EQ(text.GetText(), "Easy");
  int changed = -1;
  d.OnValueChanged.Add([&](int v) { changed = v; });

  Tap({0, 200});
  ASSERT_TRUE(d.IsExpanded());
  // Rows of 60 from the list's top at y 170: Easy at 140, Normal at 80, Hard at 20.
  Tap({0, 20});
  EXPECT_FALSE(d.IsExpanded());
  EXPECT_EQ(d.Value(), 2);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(text.GetText(), "Hard");
  Step();
  EXPECT_EQ(list.Children().size(), 0u);  // the rows went with the list

  d.SetValue(99);
  EXPECT_EQ(d.Value(), 2);
  d.ClearOptions();
  EXPECT_EQ(d.Value(), 0);
  EXPECT_EQ(text.GetText(), "");
}

TEST_F(WidgetsTest, ScrollViewScrollsOverButtonsAndMasksWhatLiesOutside) {
  // A 400 x 300 view with a 1000 high list of ten 100 high buttons.
  Image& view = MakeImage(canvas.GetTransform(), "View", {0, 0}, {400, 300});
  view.GetGameObject().AddComponent<RectMask>();
  ScrollRect& scroll = view.GetGameObject().AddComponent<ScrollRect>();
  RectTransform& content = MakeRect(view.GetRectTransform(), "Content", {0, 0}, {400, 1000});
  content.SetAnchorMin({0, 1});
  content.SetAnchorMax({1, 1});
  content.SetPivot({0.5f, 1});
  content.SetSizeDelta({0, 1000});
  scroll.content = &content;
  int clicks[10] = {};
  for (int i = 0; i < 10; ++i) {
    Image& row = MakeImage(content, "Row", {0, 0}, {400, 100});
    RectTransform& rt = row.GetRectTransform();
    rt.SetAnchorMin({0.5f, 1});
    rt.SetAnchorMax({0.5f, 1});
    rt.SetAnchoredPosition({0, -50 - 100.0f * static_cast<float>(i)});
    row.GetGameObject().AddComponent<Button>().onClick.AddListener([&clicks, i] { ++clicks[i]; });
  }
  Step();
  EXPECT_FLOAT_EQ(scroll.ScrollRange(), 700);
  // Rows 0..2 show (view top at 150); row 5 lies under the view's bottom edge and is masked.
  Tap({0, 100});
  Tap({0, -400});
  EXPECT_EQ(clicks[0], 1);
  EXPECT_EQ(clicks[5], 0);
  EXPECT_FALSE(UISystem::Of(*engine).RaycastTop(ScreenOf({0, -400})).gameObject);

  // A drag of 200 up, started on row 1, scrolls and does not click it.
  Drag({0, 0}, {0, 200});
  EXPECT_EQ(clicks[1], 0);
  EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 200);
  Tap({0, 100});  // row 2 now sits where row 0 was
  EXPECT_EQ(clicks[2], 1);
  // Dragged far past the end, it stops with the list's bottom at the view's bottom.
  Drag({0, -100}, {0, 900}, 8);
  EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 700);
  EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0);

  // Nothing outside the view is drawn: every rectangle stays inside it.
  UiDrawList list;
  UISystem::Of(*engine).Draw(list);
  for (const UiVertex& v : list.Vertices()) {
    // (one pixel of edge smoothing around each rectangle)
    EXPECT_GE(v.position.y, ScreenOf({0, -150}).y - 1.01f);
    EXPECT_LE(v.position.y, ScreenOf({0, 150}).y + 1.01f);
  }
}

TEST_F(WidgetsTest, WidgetsAreContentTypes) {
  for (const char* name : {"Slider", "InputField", "Switch", "Dropdown", "ScrollRect", "RectMask"}) {
    const reflect::TypeInfo* t = reflect::Registry::Instance().Find(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_TRUE(t->CanCreate()) << name;
  }
  Slider& s = MakeSlider(0, 1);
  std::string error;
  EXPECT_TRUE(reflect::SetField(s, "maxValue", 20, &error)) << error;
  EXPECT_TRUE(reflect::SetField(s, "value", 12.5, &error)) << error;
  EXPECT_FLOAT_EQ(s.Value(), 12.5f);
  InputField& f = MakeField({0, 0});
  EXPECT_TRUE(reflect::SetField(f, "contentType", "IntegerNumber", &error)) << error;
  EXPECT_TRUE(reflect::SetField(f, "text", "12x", &error)) << error;
  EXPECT_EQ(f.GetText(), "12");
}

}  // namespace
}  // namespace hr
