// The panel over templates made in code: the widget each marked member gets, what the widgets
// read and write, watching, the log page, and widgets whose component goes away.
#include "toolkit/inspector/gui/VantixGUI.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Switch.h"
#include "engine/ui/Text.h"
#include "tests/common/TestEngine.h"

using CorvaneTools::Vantix::Vantix;
namespace vx = CorvaneTools::Vantix;

namespace {

// The three numeric fields carry marks of different shapes, tint is of a type with no widget, and
// said keeps the last argument Say received, so a test can tell what a button press sent.
class Inspected : public hr::Behaviour {
 public:
  float size = 4;
  int32_t steps = 6;
  int32_t level = 0;
  hr::Color tint;
  std::string said;
  void Say(std::string text) { said = text; }
};

// With no explicit values these count 0, 1, 2 in declaration order. The dropdown checks lean on
// that: Loud shows as index 1 and choosing index 2 writes Sleepy.
enum class Mood { Calm, Loud, Sleepy };

// One field of every kind the panel chooses a widget for, and a method taking a switch.
class Kinds : public hr::Behaviour {
 public:
  // The starting values are what the tests expect a widget to show before any edit, such as "1.5"
  // here and "3" for the last part of where. Change one and its check has to change too.
  float plain = 1.5f;
  float stepped = 2;
  int32_t count = 3;
  std::string name = "Bob";
  bool on = true;
  Mood mood = Mood::Loud;
  hr::Vector3 where{1, 2, 3};
  hr::Vector2 flat{4, 5};
  // Marked like the others, but it is 64 bits wide, and it is the one field of this class expected
  // to end up without a widget.
  int64_t big = 7;
  bool got = false;
  // Storing the argument makes the call visible: got starts false, so a call with true shows up as
  // a change.
  void Set(bool value) { got = value; }
};

}  // namespace

// The variable exists so that the call runs during static initialisation, before a test body can
// ask for the enum's names. The order of the pairs is also the order the dropdown's options are
// checked against.
static const bool kMoods =
    hr::reflect::RegisterEnum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Loud", Mood::Loud}, {"Sleepy", Mood::Sleepy}});

// The argument of the mark picks between widgets for the same type. An empty string gives a number
// the text editor, while a single number gives it step buttons, as stepped shows next to plain.
HR_REFLECT(Kinds) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(plain).Attribute(Vantix::Command(""));
  // One number is the step: the forward button reads "+0.5", and one press back takes the field
  // from 2 to 1.5.
  HR_FIELD(stepped).Attribute(Vantix::Command(0.5f));
  HR_FIELD(count).Attribute(Vantix::Command(""));
  HR_FIELD(name).Attribute(Vantix::Command(""));
  HR_FIELD(on).Attribute(Vantix::Command(""));
  HR_FIELD(mood).Attribute(Vantix::Command(""));
  HR_FIELD(where).Attribute(Vantix::Command(""));
  HR_FIELD(flat).Attribute(Vantix::Command(""));
  HR_FIELD(big).Attribute(Vantix::Command(""));
  // The pair is the parameter's name and its default. The switch made for it must carry the label
  // "value" and start switched on.
  HR_METHOD(Set, {"value", true}).Attribute(Vantix::Command(""));
}

HR_REFLECT(Inspected) {
  HR_BASE(hr::Behaviour);
  // Two numbers are the ends of a slider that itself runs from 0 to 1. Position 0.5 writes 0 + 0.5
  // * 20 = 10, and a field value of 5 reads back as 5 / 20 = 0.25.
  HR_FIELD(size).Attribute(Vantix::Command(0.0f, 20.0f));
  HR_FIELD(steps).Attribute(Vantix::Command(2));
  HR_FIELD(level).Attribute(Vantix::Command(0, 10));
  HR_FIELD(tint).Attribute(Vantix::Command(""));
  // Text that isn't empty is shown as a description, in small grey letters under the method's
  // name. The parameter has no default here, unlike the one of Kinds::Set.
  HR_METHOD(Say, "text").Attribute(Vantix::Command("Says it."));
}

namespace {

// Each test builds its target, calls SetUpPanel and then steps the engine, because the widgets are
// made during a frame and not when the panel component is added. Until SetUpPanel has run, gui is
// null.
class VantixGUITest : public hr::test::EngineTest {
 protected:
  // Must stay declared above templates: members are initialised in declaration order, and the next
  // initialiser parents its object to this canvas.
  hr::GameObject& canvasGo = MakeCanvas();
  hr::GameObject& templates = Rect("Templates", canvasGo.GetTransform());
  vx::VantixGUI* gui = nullptr;

  static hr::GameObject& MakeCanvas() {
    hr::GameObject& go = hr::GameObject::Create("Canvas");
    go.ReplaceTransform<hr::RectTransform>();
    go.AddComponent<hr::Canvas>();
    go.AddComponent<hr::GraphicRaycaster>();
    return go;
  }
  // Every object made through here has a RectTransform, which is what makes the static_casts in
  // SetUpPanel valid. Returning the object lets calls nest, so a label or button can be made in
  // one expression.
  static hr::GameObject& Rect(const char* name, hr::Transform& parent) {
    hr::GameObject& go = hr::GameObject::Create(name);
    go.ReplaceTransform<hr::RectTransform>().SetParent(&parent, false);
    return go;
  }
  static hr::Text& Label(const char* name, hr::Transform& parent) {
    return Rect(name, parent).AddComponent<hr::Text>();
  }
  // Pass text only when a widget needs to reach the caption. The counter does, since it writes its
  // "-2" and "+2" there; the watch and execute buttons are made without one.
  hr::Button& ButtonIn(const char* name, hr::Transform& parent, hr::Ref<hr::Text>* text = nullptr) {
    hr::GameObject& go = Rect(name, parent);
    go.AddComponent<hr::Image>();
    if (text) *text = &Label("Text", go.GetTransform());
    return go.AddComponent<hr::Button>();
  }

  // Builds one template per kind of widget under the templates object, then the panel whose fields
  // point at them. A test that wants a template missing or a limit changed has to do so after this
  // call and before its first Step.
  void SetUpPanel() {
    hr::Transform& t = templates.GetTransform();
    {
      hr::GameObject& go = Rect("Slider", t);
      auto& a = go.AddComponent<vx::SliderAgent>();
      a.noon = &Label("Label", go.GetTransform());
      a.currentText = &Label("Current", go.GetTransform());
      a.minText = &Label("Min", go.GetTransform());
      a.maxText = &Label("Max", go.GetTransform());
      a.slider = &Rect("Bar", go.GetTransform()).AddComponent<hr::Slider>();
      a.watchButton = &ButtonIn("Watch", go.GetTransform());
      // This is the rect that is moved and resized while the slider is watched, and the one put
      // back afterwards.
      a.self = static_cast<hr::RectTransform*>(&go.GetTransform());
    }
    {
      hr::GameObject& go = Rect("Counter", t);
      auto& a = go.AddComponent<vx::CounterAgent>();
      a.currentText = &Label("Current", go.GetTransform());
      // The address of the widget's own reference is passed, so ButtonIn fills in backwardText
      // while the button itself is being returned.
      a.backwardButton = &ButtonIn("Back", go.GetTransform(), &a.backwardText);
      a.forwardButton = &ButtonIn("Forward", go.GetTransform(), &a.forwardText);
    }
    {
      hr::GameObject& go = Rect("Field", t);
      auto& a = go.AddComponent<vx::InputFieldAgent>();
      a.noon = &Label("Label", go.GetTransform());
      hr::GameObject& input = Rect("Input", go.GetTransform());
      input.AddComponent<hr::Image>();
      auto& field = input.AddComponent<hr::InputField>();
      field.textComponent = &Label("Text", input.GetTransform());
      a.input = &field;
    }
    {
      hr::GameObject& go = Rect("Method", t);
      auto& a = go.AddComponent<vx::MethodAgent>();
      a.noon = &Label("Label", go.GetTransform());
      a.executeButton = &ButtonIn("Execute", go.GetTransform());
    }
    {
      hr::GameObject& go = Rect("Minion", t);
      auto& m = go.AddComponent<vx::Minion>();
      m.title = &Label("Title", go.GetTransform());
      hr::GameObject& holder = Rect("Fields", go.GetTransform());
      // The holder and the layout group sit on the same object, so what is parented to the holder
      // is what the group lays out.
      m.fieldHolder = static_cast<hr::RectTransform*>(&holder.GetTransform());
      m.fieldLayout = &holder.AddComponent<hr::GridLayoutGroup>();
    }
    {
      hr::GameObject& go = Rect("Toggle", t);
      auto& a = go.AddComponent<vx::ToggleAgent>();
      a.noon = &Label("Label", go.GetTransform());
      hr::GameObject& knobGo = Rect("Switch", go.GetTransform());
      auto& sw = knobGo.AddComponent<hr::Switch>();
      sw.knob = static_cast<hr::RectTransform*>(&Rect("Knob", knobGo.GetTransform()).GetTransform());
      a.niceToggle = &sw;
    }
    {
      hr::GameObject& go = Rect("Drop", t);
      auto& a = go.AddComponent<vx::DropAgent>();
      a.noon = &Label("Label", go.GetTransform());
      hr::GameObject& dd = Rect("Dropdown", go.GetTransform());
      dd.AddComponent<hr::Image>();
      auto& d = dd.AddComponent<hr::Dropdown>();
      d.captionText = &Label("Caption", dd.GetTransform());
      hr::GameObject& list = Rect("List", dd.GetTransform());
      d.list = static_cast<hr::RectTransform*>(&list.GetTransform());
      // The option list starts closed. It is switched off after it has been linked to the
      // dropdown, which keeps its reference either way.
      list.SetActive(false);
      a.dropdown = &d;
      a.content = d.list;
    }
    {
      hr::GameObject& go = Rect("Vector", t);
      auto& a = go.AddComponent<vx::VectorAgent>();
      a.noon = &Label("Label", go.GetTransform());
      // Three parts are built although a Vector2 needs two. The same template serves both vector
      // types, and the widget for a Vector2 has its third part switched off.
      for (const char* n : {"X", "Y", "Z"}) {
        hr::GameObject& part = Rect(n, go.GetTransform());
        auto& f = part.AddComponent<vx::InputFieldAgent>();
        hr::GameObject& input = Rect("Input", part.GetTransform());
        input.AddComponent<hr::Image>();
        auto& field = input.AddComponent<hr::InputField>();
        field.textComponent = &Label("Text", input.GetTransform());
        f.input = &field;
        // The order of the parts is the order of the components: inputs[1] is y, so typing 7 there
        // turns (1, 2, 3) into (1, 7, 3).
        a.inputs.emplace_back(&f);
      }
    }
    // A log line is a bare text with no agent component, since it edits nothing.
    Label("LogLine", t);
    // Only the parent is switched off, which hides every template at once while the templates
    // themselves are not switched off one by one.
    templates.SetActive(false);
    hr::GameObject& panel = Rect("Vantix", canvasGo.GetTransform());
    hr::GameObject& list = Rect("Content", panel.GetTransform());
    hr::GameObject& logs = Rect("Logs", panel.GetTransform());
    gui = &panel.AddComponent<vx::VantixGUI>();
    // Looks a template up by object name, so the strings below must match the names given to Rect
    // and Label above.
    auto child = [&](const char* n) {
      return hr::Ref<hr::GameObject>(&templates.GetTransform().Find(n)->GetGameObject());
    };
    gui->toggleAgent = child("Toggle");
    gui->dropAgent = child("Drop");
    gui->vectorAgent = child("Vector");
    gui->sliderAgent = child("Slider");
    gui->counterAgent = child("Counter");
    gui->fieldAgent = child("Field");
    gui->methodAgent = child("Method");
    gui->minionAgent = child("Minion");
    gui->logAgent = child("LogLine");
    gui->content = static_cast<hr::RectTransform*>(&list.GetTransform());
    gui->logsHolder = static_cast<hr::RectTransform*>(&logs.GetTransform());
    gui->header = static_cast<hr::RectTransform*>(&Rect("Header", panel.GetTransform()).GetTransform());
    gui->background = &Rect("Background", panel.GetTransform()).AddComponent<hr::Image>();
  }

  // The size check marks the test failed but does not stop it. With no panel at all, at(0) then
  // throws instead of reading past the end; with several, the first is returned.
  vx::Minion& OnlyMinion() {
    EXPECT_EQ(gui->minions.size(), 1u);
    return *gui->minions.at(0);
  }
  template <class A>
  A* AgentFor(const std::string& field) {
    // Null can mean that the field has no widget or that its widget is of another type. Asking for
    // vx::Agent accepts any kind, so a null then means no widget at all. Empty references in the
    // list are skipped.
    for (auto& a : OnlyMinion().agents)
      if (a && a->field == field)
        if (auto* x = dynamic_cast<A*>(a.Get())) return x;
    return nullptr;
  }
};

TEST_F(VantixGUITest, EachMarkedMemberGetsItsWidgetAndEditsTheField) {
  Inspected& target = hr::GameObject::Create("Target").AddComponent<Inspected>();
  SetUpPanel();
  Step();
  vx::Minion& m = OnlyMinion();
  EXPECT_EQ(m.title->GetText(),
            "<size=9>Class </size><size=15.75><b>Inspected</b></size><size=9> GameObject </size><size=15.75>"
            "<b>Target</b></size>");
  // A float field marked (0, 20): a slider reading 0 and 20 whose middle writes 10.
  auto* slider = AgentFor<vx::SliderAgent>("size");
  // An ASSERT and not an EXPECT, because the lines after it go through the pointer.
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->minText->GetText(), "0");
  EXPECT_EQ(slider->maxText->GetText(), "20");
  slider->slider->SetValue(0.5f);
  EXPECT_FLOAT_EQ(target.size, 10);
  // An int field with a step of 2: "-2" / "+2" buttons.
  auto* counter = AgentFor<vx::CounterAgent>("steps");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->backwardText->GetText(), "-2");
  EXPECT_EQ(counter->forwardText->GetText(), "+2");
  // The steps add up from 6: one press forward gives 6 + 2 = 8, and two back give 8 - 2 - 2 = 4.
  counter->forwardButton->Press();
  EXPECT_EQ(target.steps, 8);
  counter->backwardButton->Press();
  counter->backwardButton->Press();
  EXPECT_EQ(target.steps, 4);
  // An int field under a slider is written rounded.
  auto* levelSlider = AgentFor<vx::SliderAgent>("level");
  ASSERT_NE(levelSlider, nullptr);
  // 0.37 of the range 0 to 10 is 3.7, which rounds to 4. Cutting off the fraction would give 3, so
  // this value tells the two apart.
  levelSlider->slider->SetValue(0.37f);
  EXPECT_EQ(target.level, 4);
  // The slider follows the field when it changes elsewhere.
  target.size = 5;
  // Edits through a widget reach the field at once, but a change made to the field itself reaches
  // the widget only when a frame runs.
  Step();
  EXPECT_FLOAT_EQ(slider->slider->Value(), 0.25f);
  EXPECT_EQ(slider->currentText->GetText(), "5");
  // An unsupported type: a log line naming it, no widget.
  EXPECT_TRUE(log.Contains("Color isn't supported (yet) in the Vantix inspector :("));
  EXPECT_EQ(AgentFor<vx::Agent>("tint"), nullptr);
}

TEST_F(VantixGUITest, AStringParameterWithoutDefaultShowsStringAndTheButtonCallsWithIt) {
  Inspected& target = hr::GameObject::Create("Target").AddComponent<Inspected>();
  SetUpPanel();
  Step();
  auto* method = AgentFor<vx::MethodAgent>("Say");
  ASSERT_NE(method, nullptr);
  ASSERT_EQ(method->parametorObjects.size(), 1u);
  EXPECT_EQ(method->parametorObjects[0], "string");
  // The parameter's editor is a child of the method's widget, so it is searched for from there and
  // not through AgentFor.
  auto* param = method->GetGameObject().GetComponentInChildren<vx::InputFieldAgent>();
  ASSERT_NE(param, nullptr);
  EXPECT_TRUE(param->linked);
  EXPECT_EQ(param->input->GetText(), "string");
  // Pressed before anything is typed: the word "string" in the editor is a real value that gets
  // passed, not just a hint.
  method->executeButton->Press();
  EXPECT_EQ(target.said, "string");
  param->input->SetText("hello");
  method->executeButton->Press();
  EXPECT_EQ(target.said, "hello");
  Step();
  EXPECT_EQ(method->noon->GetText(), "<size=15.75>Say</size>\n<size=9><color=#808080>Says it.</size>");
}

TEST_F(VantixGUITest, WatchingHoldsTheToggleAndUnwatchingRestoresThePlace) {
  hr::GameObject::Create("Target").AddComponent<Inspected>();
  SetUpPanel();
  // The panel must be showing before the watch starts; otherwise the check that UnWatch brings it
  // back would have nothing to restore.
  gui->Show();
  Step();
  auto* slider = AgentFor<vx::SliderAgent>("size");
  ASSERT_NE(slider, nullptr);
  hr::RectTransform& rt = *slider->self;
  // The reference turns false once the widget is destroyed, which the raw pointer cannot show. It
  // is needed for the check after the refresh.
  const hr::Ref<vx::SliderAgent> watchedRef(slider);
  hr::Transform* home = rt.Parent();
  const int place = rt.GetSiblingIndex();
  // Copies, taken before Watch, since the live rect changes its parent, anchors and size while it
  // is watched.
  const hr::Vector2 anchorMin = rt.AnchorMin(), anchorMax = rt.AnchorMax(), size = rt.SizeDelta(), pivot = rt.Pivot();
  slider->Watch();
  EXPECT_TRUE(gui->Focusing());
  EXPECT_FALSE(gui->shown);
  // While watched, the widget hangs directly under the panel's object and not in its list, which
  // is hidden along with the panel.
  EXPECT_EQ(rt.Parent(), &gui->GetTransform());
  EXPECT_FLOAT_EQ(rt.GetRect().height, 200);
  EXPECT_FLOAT_EQ(rt.GetRect().width, rt.ParentRect().width - 50);
  gui->Toggle();
  EXPECT_FALSE(gui->shown) << "Toggle does nothing while a widget is watched";
  slider->UnWatch();
  EXPECT_FALSE(gui->Focusing());
  EXPECT_TRUE(gui->shown);
  // These checks come before the next Step on purpose. The widget is still the same object here;
  // one frame later it has been replaced and neither rt nor slider may be used.
  EXPECT_EQ(rt.Parent(), home);
  EXPECT_EQ(rt.GetSiblingIndex(), place);
  EXPECT_EQ(rt.AnchorMin(), anchorMin);
  EXPECT_EQ(rt.AnchorMax(), anchorMax);
  EXPECT_EQ(rt.Pivot(), pivot);
  EXPECT_EQ(rt.SizeDelta(), size);
  // The panel shown again is a fresh one, with the widget back in its list.
  Step();
  EXPECT_FALSE(watchedRef) << "the refreshed panel made new widgets";
  auto* again = AgentFor<vx::SliderAgent>("size");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->self->GetSiblingIndex(), place);
  EXPECT_EQ(again->self->SizeDelta(), size);
}

TEST_F(VantixGUITest, WidgetsOfAComponentThatWentAwayRemoveThemselvesAndTheirPanel) {
  Inspected& target = hr::GameObject::Create("Target").AddComponent<Inspected>();
  SetUpPanel();
  Step();
  ASSERT_EQ(gui->minions.size(), 1u);
  // Held separately from the list, so the last check can tell a destroyed panel from one that was
  // merely taken off the list.
  hr::Ref<vx::Minion> panel = gui->minions[0];
  engine->Destroy(&target.GetGameObject());
  Step(3);
  EXPECT_TRUE(gui->minions.empty());
  EXPECT_FALSE(panel);
}

TEST_F(VantixGUITest, TheLogPageShowsEachLineWithItsIconAndTime) {
  SetUpPanel();
  Step();
  // Drops whatever was logged while the panel was being set up, so that indices 0 to 2 are the
  // three lines written below. No Step follows, as a line is added during the logging call itself.
  gui->ClearLogs();
  hr::Log::Warning("low fuel");
  hr::Log::Info("hello");
  hr::Log::Exception("BadThing", "broke");
  ASSERT_EQ(gui->logs.size(), 3u);
  const std::string& w = gui->logs[0]->GetText();
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the text begins with this prefix.
  EXPECT_EQ(w.rfind("<sprite name=warning> [", 0), 0u) << w;
  EXPECT_NE(w.find("] low fuel"), std::string::npos) << w;
  EXPECT_EQ(gui->logs[1]->GetText().rfind("<sprite name=log> [", 0), 0u);
  EXPECT_EQ(gui->logs[2]->GetText().rfind(" [", 0), 0u) << "exceptions get no icon";
  gui->ClearLogs();
  EXPECT_TRUE(gui->logs.empty());
}

// The widget each field's type and mark choose, what it shows at once, and the field after an edit
// made through it.
TEST_F(VantixGUITest, TheFieldsTypeAndMarkChooseTheWidget) {
  Kinds& k = hr::GameObject::Create("Kinds").AddComponent<Kinds>();
  SetUpPanel();
  Step(2);
  using W = vx::Agent;
  // The check takes the base type, so a failure can name the field whose widget is of the wrong
  // kind.
  struct Case {
    const char* field;
    std::function<bool(W*)> isKind;
  };
  const Case cases[] = {
      {"plain", [](W* a) { return dynamic_cast<vx::InputFieldAgent*>(a) != nullptr; }},
      {"stepped", [](W* a) { return dynamic_cast<vx::CounterAgent*>(a) != nullptr; }},
      {"count", [](W* a) { return dynamic_cast<vx::InputFieldAgent*>(a) != nullptr; }},
      {"name", [](W* a) { return dynamic_cast<vx::InputFieldAgent*>(a) != nullptr; }},
      {"on", [](W* a) { return dynamic_cast<vx::ToggleAgent*>(a) != nullptr; }},
      {"mood", [](W* a) { return dynamic_cast<vx::DropAgent*>(a) != nullptr; }},
      {"where", [](W* a) { return dynamic_cast<vx::VectorAgent*>(a) != nullptr; }},
      {"flat", [](W* a) { return dynamic_cast<vx::VectorAgent*>(a) != nullptr; }},
  };
  for (const Case& c : cases) {
    W* a = AgentFor<W>(c.field);
    ASSERT_NE(a, nullptr) << c.field;
    EXPECT_TRUE(c.isKind(a)) << c.field;
  }
  EXPECT_EQ(AgentFor<W>("big"), nullptr) << "only 32-bit whole numbers have widgets";
  // The text begins with a space because the type's name goes in front of it, and that name is
  // left out of the check.
  EXPECT_TRUE(log.Contains(" isn't supported (yet) in the Vantix inspector :("));

  auto* plain = AgentFor<vx::InputFieldAgent>("plain");
  EXPECT_EQ(plain->input->GetText(), "1.5");
  plain->input->SetText("2.25");
  EXPECT_FLOAT_EQ(k.plain, 2.25f);
  plain->input->SetText("2.2x");  // not a number: ignored, shown again from the field
  EXPECT_FLOAT_EQ(k.plain, 2.25f);
  Step();
  EXPECT_EQ(plain->input->GetText(), "2.25");

  auto* count = AgentFor<vx::InputFieldAgent>("count");
  count->input->SetText("12");
  EXPECT_EQ(k.count, 12);
  // The largest 32-bit int is 2147483647, so this number parses as digits but does not fit, and
  // the field keeps its 12.
  count->input->SetText("99999999999");  // beyond an int: ignored
  EXPECT_EQ(k.count, 12);

  auto* stepped = AgentFor<vx::CounterAgent>("stepped");
  EXPECT_EQ(stepped->forwardText->GetText(), "+0.5");
  stepped->backwardButton->Press();
  EXPECT_FLOAT_EQ(k.stepped, 1.5f);

  auto* on = AgentFor<vx::ToggleAgent>("on");
  EXPECT_TRUE(on->niceToggle->IsOn());
  on->niceToggle->SetIsOn(false);
  EXPECT_FALSE(k.on);

  auto* mood = AgentFor<vx::DropAgent>("mood");
  EXPECT_EQ(mood->dropdown->options, (std::vector<std::string>{"Calm", "Loud", "Sleepy"}));
  EXPECT_EQ(mood->dropdown->Value(), 1);
  mood->dropdown->SetValue(2);
  EXPECT_EQ(k.mood, Mood::Sleepy);

  auto* where = AgentFor<vx::VectorAgent>("where");
  EXPECT_EQ(where->count, 3);
  EXPECT_EQ(where->inputs[2]->input->GetText(), "3");
  where->inputs[1]->input->SetText("7");
  EXPECT_EQ(k.where, hr::Vector3(1, 7, 3));
  auto* flat = AgentFor<vx::VectorAgent>("flat");
  EXPECT_EQ(flat->count, 2);
  // The unused third editor is switched off but stays in inputs, so count and not the length of
  // inputs says how many parts are in use.
  EXPECT_FALSE(flat->inputs[2]->GetGameObject().ActiveSelf());
  flat->inputs[0]->input->SetText("-1");
  EXPECT_EQ(k.flat, hr::Vector2(-1, 5));
  k.flat = {8, 9};  // changed elsewhere: the editor follows
  Step();
  EXPECT_EQ(flat->inputs[1]->input->GetText(), "9");
}

TEST_F(VantixGUITest, AParameterSwitchStartsAtItsDefaultAndCallsWithIt) {
  Kinds& k = hr::GameObject::Create("Kinds").AddComponent<Kinds>();
  SetUpPanel();
  Step();
  auto* method = AgentFor<vx::MethodAgent>("Set");
  ASSERT_NE(method, nullptr);
  auto* param = method->GetGameObject().GetComponentInChildren<vx::ToggleAgent>();
  ASSERT_NE(param, nullptr);
  EXPECT_TRUE(param->niceToggle->IsOn()) << "the default true, not a switch reading off that calls with true";
  EXPECT_EQ(param->noon->GetText(), "value");
  method->executeButton->Press();
  EXPECT_TRUE(k.got);
  param->niceToggle->SetIsOn(false);
  // Set to true by hand first, so that the false checked below can only have come from the call.
  k.got = true;
  method->executeButton->Press();
  EXPECT_FALSE(k.got);
}

TEST_F(VantixGUITest, AMissingTemplateIsNamedAndTheRestStillShows) {
  hr::GameObject::Create("Target").AddComponent<Inspected>();
  SetUpPanel();
  // Cleared after SetUpPanel has filled it and before the first frame reads it. Only the steps
  // field needs this template, so the slider for size must still appear.
  gui->counterAgent = nullptr;
  Step();
  EXPECT_TRUE(log.Contains("the counterAgent template is not set"));
  EXPECT_EQ(AgentFor<vx::Agent>("steps"), nullptr);
  EXPECT_NE(AgentFor<vx::SliderAgent>("size"), nullptr);
}

TEST_F(VantixGUITest, TheLogPageKeepsItsNewestLines) {
  SetUpPanel();
  gui->maxLogs = 3;
  Step();
  gui->ClearLogs();
  for (int i = 0; i < 5; ++i) hr::Log::Info(fmt::format("line {}", i));
  ASSERT_EQ(gui->logs.size(), 3u);
  EXPECT_NE(gui->logs.front()->GetText().find("line 2"), std::string::npos);
  EXPECT_NE(gui->logs.back()->GetText().find("line 4"), std::string::npos);
  // The list is short at once, but the objects of dropped lines are counted only after a frame,
  // when the destroyed ones have left the holder.
  Step();
  EXPECT_EQ(gui->logsHolder->ChildCount(), 3);
}

}  // namespace
