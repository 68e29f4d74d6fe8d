/*
 * Builds and runs the inspector panel out of copied templates. Refresh() scans the live
 * components, makes a minion for each record and fills it with method entries and field widgets,
 * which CreateAgent() picks by the field's type and marking. Widgets whose component has gone come
 * back through Destroy(), which also removes a minion left empty. Focus() moves one widget out of
 * the list and hides the rest; UnFocus() puts it back and shows a rebuilt list. Log lines arrive
 * through a listener that is held while the component is enabled.
 */
#include "toolkit/inspector/gui/VantixGUI.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Switch.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace CorvaneTools::Vantix {

using hr::Json;
using hr::reflect::Kind;

// The settings are looked up on each call, so a newly assigned record takes effect at the next
// read. The fallback is a member, which keeps the returned reference valid.
const Settings& VantixGUI::GetSettings() const {
  if (const Settings* s = settings.Get()) return *s;
  return defaults_;
}

// Returns the wanted component of a fresh copy, or null. A copy that lacks the component is
// destroyed so no stray object stays in the scene. A null name turns off the error messages for
// callers that report failure themselves or must stay quiet.
template <class A>
A* VantixGUI::Make(const hr::Ref<hr::GameObject>& templ, hr::Transform* under, const char* what) {
  const hr::GameObject* t = templ.Get();
  if (!t) {
    if (what) hr::Log::Errorf("{}: the {} template is not set", DebugPath(), what);
    return nullptr;
  }
  hr::GameObject* copy = hr::Instantiate(*t, under);
  if (!copy) return nullptr;
  // The template may be switched off, as Refresh() does with the log template, so the copy is
  // switched on.
  copy->SetActive(true);
  A* a = copy->GetComponent<A>();
  if (!a) {
    if (what) {
      const hr::reflect::TypeInfo* type = hr::reflect::Registry::Instance().Of<A>();
      hr::Log::Errorf("{}: the {} template has no {}", DebugPath(), what, type ? type->ShortName() : "widget");
    }
    hr::Engine::Current().Destroy(copy);
  }
  return a;
}

void VantixGUI::Start() {
  // The panel survives scene loads with the canvas it is drawn on.
  hr::Engine::Current().DontDestroyOnLoad(GetTransform().Root().GetGameObject());
  OpenAgents();
  Refresh();
}

// The id kept here is what OnDisable() needs to remove the listener; zero means none is held. The
// callback goes through a Ref and does nothing once the panel is gone.
void VantixGUI::OnEnable() {
  hr::Ref<VantixGUI> me(this);
  logListener_ = hr::Log::AddListener([me](const std::string& text, const std::string& trace, hr::LogType type) {
    if (VantixGUI* g = me.Get()) g->Log(text, trace, type);
  });
}

void VantixGUI::OnDisable() {
  if (logListener_) hr::Log::RemoveListener(logListener_);
  logListener_ = 0;
}

// The two pages exclude each other, so opening one hides the other and swaps the button colours.
// OpenLogs() is the mirror image, and the two must be changed together.
void VantixGUI::OpenAgents() {
  if (agentsPanel) agentsPanel->GetGameObject().SetActive(true);
  if (logsPanel) logsPanel->GetGameObject().SetActive(false);
  if (agentsButtonImage) agentsButtonImage->SetColor(GetSettings().button);
  if (logsButtonImage) logsButtonImage->SetColor(GetSettings().dark);
}

void VantixGUI::OpenLogs() {
  if (agentsPanel) agentsPanel->GetGameObject().SetActive(false);
  if (logsPanel) logsPanel->GetGameObject().SetActive(true);
  if (agentsButtonImage) agentsButtonImage->SetColor(GetSettings().dark);
  if (logsButtonImage) logsButtonImage->SetColor(GetSettings().button);
}

void VantixGUI::Log(const std::string& text, const std::string&, hr::LogType type) {
  // A line made while a line is being made (a template that logs) would never end.
  if (inLog_) return;
  inLog_ = true;
  // Clears the flag on every way out, including the early return below. A flag left set would stop
  // the log page from taking any further line.
  struct Done {
    bool& f;
    ~Done() { f = false; }
  } done{inLog_};
  // No name is passed, so a missing log template does not produce an error for every message that
  // arrives.
  hr::Text* line = Make<hr::Text>(logAgent, logsHolder.Get(), nullptr);
  if (!line) return;
  std::string s;
  switch (type) {
    case hr::LogType::Error:
      s = "<sprite name=error>";
      break;
    case hr::LogType::Warning:
      s = "<sprite name=warning>";
      break;
    case hr::LogType::Log:
      s = "<sprite name=log>";
      break;
    default:
      break;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The parts are not padded: nine hours, five minutes and three seconds read as [9:5:3].
  s += fmt::format(" [{}:{}:{}] {}", local.tm_hour, local.tm_min, local.tm_sec, text);
  line->SetText(std::move(s));
  line->SetFontSize(GetSettings().HeaderSize());
  logs.emplace_back(line);
  // A long session logs without end: the oldest lines go so the page stays a page.
  if (maxLogs > 0 && logs.size() > static_cast<size_t>(maxLogs)) {
    // With a limit of 100 and 101 entries, extra is 1; it is larger only after the limit has been
    // lowered. Entries whose text is already gone are erased as well. A limit of zero or less
    // keeps every line.
    const size_t extra = logs.size() - static_cast<size_t>(maxLogs);
    for (size_t i = 0; i < extra; ++i)
      if (hr::Text* t = logs[i].Get()) hr::Engine::Current().Destroy(&t->GetGameObject());
    logs.erase(logs.begin(), logs.begin() + static_cast<std::ptrdiff_t>(extra));
  }
}

void VantixGUI::ClearLogs() {
  for (auto& l : logs)
    if (hr::Text* t = l.Get()) hr::Engine::Current().Destroy(&t->GetGameObject());
  logs.clear();
}

// Widgets are not listed here because Refresh() parents them under their minion's object.
void VantixGUI::Clear() {
  for (auto& m : minions)
    if (Minion* p = m.Get()) hr::Engine::Current().Destroy(&p->GetGameObject());
  minions.clear();
}

// The font sizes are written into the text, which is why Resize() has to build every title again.
// A component that is gone gives a question mark and an empty object name.
std::string VantixGUI::Title(const Vantix::Minion& record) const {
  const float p = GetSettings().ParagraphSize(), h = GetSettings().HeaderSize();
  hr::Component* c = record.mono.Get();
  const hr::reflect::TypeInfo* t = c ? hr::reflect::Registry::Instance().OfObject(*c) : nullptr;
  return fmt::format(
      "<size={}>Class </size><size={}><b>{}</b></size><size={}> GameObject </size><size={}><b>{}</b></size>", p, h,
      t ? t->ShortName() : std::string("?"), p, h, c ? c->GetGameObject().Name() : "");
}

// Nothing is reused: the old minions are destroyed and the components scanned again, so those that
// came or went since the last call are accounted for.
void VantixGUI::Refresh() {
  Clear();
  if (hr::RectTransform* rt = self.Get()) {
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    rt->SetAsLastSibling();
  }
  if (hr::GameObject* l = logAgent.Get()) l->SetActive(false);
  Vantix::Scan(Vantix::LiveComponents());
  const float size = GetSettings().size;
  for (const Vantix::Minion& record : Vantix::minions()) {
    hr::Component* component = record.mono.Get();
    if (!component) continue;
    Minion* panel = Make<Minion>(minionAgent, content.Get(), "minionAgent");
    // A minion template that cannot be used would fail for every later record too, so the rebuild
    // ends here instead of repeating the error.
    if (!panel) return;
    panel->manager = this;
    if (hr::Text* t = panel->title.Get()) t->SetText(Title(record));
    // The minion's own transform stands in when no holder is set.
    hr::Transform* holder = panel->self ? static_cast<hr::Transform*>(panel->self.Get()) : &panel->GetTransform();
    for (const Vantix::MethodReference& m : record.methods) {
      MethodAgent* a = Make<MethodAgent>(methodAgent, holder, nullptr);
      if (!a) {
        hr::Log::Info("Something went wrong when referencing " + m.ToString());
        continue;
      }
      // Both links must be in place before Load(), which asks Panel() for the parameter widgets.
      // Field widgets below get theirs after loading, because their Load() does not need the
      // panel.
      a->manager = panel;
      a->gui = this;
      a->Load(*m.info, *component, m.attribute);
      panel->agents.emplace_back(a);
    }
    for (const Vantix::FieldReference& f : record.fields) {
      if (Agent* a = CreateAgent(*component, f.field, f.attribute)) {
        a->manager = panel;
        a->gui = this;
        // CreateAgent() leaves the widget without a parent, so it is placed here, next to the
        // method entries if there is no field holder.
        a->GetTransform().SetParent(panel->fieldHolder ? panel->fieldHolder.Get() : holder, false);
        panel->agents.emplace_back(a);
      }
    }
    // Cells are 400 by 200 at size 1, so a size of 0.5 gives 200 by 100. Resize() repeats this
    // formula.
    if (hr::GridLayoutGroup* g = panel->fieldLayout.Get()) g->cellSize = {400 * size, 200 * size};
    minions.emplace_back(panel);
  }
  ApplyFonts();
}

void VantixGUI::ApplyFonts() {
  if (!content) return;
  const std::string& font = GetSettings().basic;
  (void)font;  // the engine draws one family; the name is kept for a second face
  hr::UISystem::Of(hr::Engine::Current()).UpdateLayout();
}

// Chooses by the field's type first and the marking second: for numbers a range gives a slider,
// otherwise a step gives a counter, otherwise a text box. The result is loaded but has no parent,
// minion or panel link yet, and it is null when no widget could be made.
Agent* VantixGUI::CreateAgent(hr::Component& component, const std::string& name, const Vantix::Command& a) {
  const hr::reflect::TypeInfo* type = hr::reflect::Registry::Instance().OfObject(component);
  const hr::reflect::FieldInfo* f = type ? type->FindField(name) : nullptr;
  if (!f) {
    hr::Log::Errorf("Vantix: {} has no field {}", type ? type->Name() : "?", name);
    return nullptr;
  }
  const Json value = hr::reflect::GetField(component, name);
  auto unsupported = [&]() -> Agent* {
    hr::Log::Info(f->type->name + " isn't supported (yet) in the Vantix inspector :(");
    return nullptr;
  };
  // Widgets take their behaviour from the kind of value they read, and null has none, so this is
  // refused before a template is copied.
  if (value.is_null()) return unsupported();
  // A widget copied from its template (without a parent), aimed at the field and loaded.
  auto widget = [&]<class A>(A*, const hr::Ref<hr::GameObject>& templ, const char* what, auto&& load) -> Agent* {
    // The unnamed pointer argument only tells the lambda which widget class to make. Target and
    // field are set before load, because Load() reads the current value through them.
    A* w = Make<A>(templ, nullptr, what);
    if (!w) return nullptr;
    w->target = &component;
    w->field = name;
    load(*w);
    return w;
  };
  auto slider = [&](float min, float max) {
    return widget(static_cast<SliderAgent*>(nullptr), sliderAgent, "sliderAgent",
                  [&](SliderAgent& w) { w.Load(min, max); });
  };
  auto counter = [&](float step) {
    return widget(static_cast<CounterAgent*>(nullptr), counterAgent, "counterAgent",
                  [&](CounterAgent& w) { w.Load(step); });
  };
  auto loaded = [](Agent& w) { w.Load(); };
  auto textField = [&] { return widget(static_cast<InputFieldAgent*>(nullptr), fieldAgent, "fieldAgent", loaded); };
  switch (f->type->kind) {
    case Kind::Float: {
      const auto [mn, mx] = a.rangeFloat;
      // The sum of squares tests whether the pair is practically zero: 0 to 20 gives 400 and a
      // slider, while 0 to 0 falls through to the step. Only the float members are read, so a
      // marking with just int limits gives a float field a text box.
      if (mn * mn + mx * mx >= 1e-10f) return slider(mn, mx);
      return a.stepFloat == 0 ? textField() : counter(a.stepFloat);
    }
    case Kind::Int:
      if (f->type->name != "int") return unsupported();  // 32-bit whole numbers only
      // The slider works in floats even for an int field; Agent::Write() rounds to a whole number.
      if (a.rangeInt.first != 0 || a.rangeInt.second != 0)
        return slider(static_cast<float>(a.rangeInt.first), static_cast<float>(a.rangeInt.second));
      return a.stepInt != 0 ? counter(static_cast<float>(a.stepInt)) : textField();
    case Kind::String:
      return textField();
    case Kind::Bool:
      return widget(static_cast<ToggleAgent*>(nullptr), toggleAgent, "toggleAgent", loaded);
    case Kind::Enum:
      return widget(static_cast<DropAgent*>(nullptr), dropAgent, "dropAgent", loaded);
    case Kind::Vector:
      // VectorAgent::Load() accepts two or three components, so other sizes are turned away here.
      if (f->type->size != 2 && f->type->size != 3) return unsupported();
      return widget(static_cast<VectorAgent*>(nullptr), vectorAgent, "vectorAgent", loaded);
    default:
      return unsupported();
  }
}

// Makes a widget that holds its own value, for a caller that then links, names and loads it. The
// value must be set here because Load() reads it back when there is no target. Null means the type
// has no widget, and the argument keeps its default.
Agent* VantixGUI::ParameterWidget(const hr::reflect::TypeDesc& type, const Json& arg, hr::Transform& under) {
  Agent* w = nullptr;
  switch (type.kind) {
    case Kind::Bool:
      if (auto* t = Make<ToggleAgent>(toggleAgent, &under, "toggleAgent")) {
        t->value = arg;
        if (t->niceToggle) t->niceToggle->SetIsOnWithoutNotify(arg.is_boolean() && arg.get<bool>());
        w = t;
      }
      break;
    case Kind::Float:
    case Kind::Int:
    case Kind::String:
      if (auto* t = Make<InputFieldAgent>(fieldAgent, &under, "fieldAgent")) {
        t->value = arg;
        if (t->input) t->input->SetTextWithoutNotify(ValueText(arg));
        w = t;
      }
      break;
    case Kind::Enum:
      if (auto* d = Make<DropAgent>(dropAgent, &under, "dropAgent")) {
        d->value = arg;
        // DropAgent::Load() finds the enum through a target's field, which a parameter lacks, so
        // the names are supplied here.
        d->type = type.enumInfo ? type.enumInfo() : nullptr;
        if (d->type) d->values = d->type->values;
        w = d;
      }
      break;
    case Kind::Vector:
      if (auto* v = Make<VectorAgent>(vectorAgent, &under, "vectorAgent")) {
        v->value = arg;
        w = v;
      }
      break;
    default:
      break;
  }
  return w;
}

// Only the header and background are switched off, not the panel's own object, because Focus() has
// just moved the watched widget directly under it.
void VantixGUI::Hide() {
  if (header) header->GetGameObject().SetActive(false);
  if (background) background->GetGameObject().SetActive(false);
  shown = false;
}

void VantixGUI::Show() {
  // The list is rebuilt while still hidden, so it is current when it appears.
  Refresh();
  if (header) header->GetGameObject().SetActive(true);
  if (background) background->GetGameObject().SetActive(true);
  shown = true;
}

void VantixGUI::Toggle() {
  // Focus() leaves shown false, so a toggle during a watch would call Show() and rebuild the list
  // while one widget is out of it.
  if (Focusing()) return;
  shown ? Hide() : Show();
}

void VantixGUI::Resize(float size) {
  // An assigned record is changed itself, so anything else reading it sees the new size; otherwise
  // only this panel's defaults change.
  if (Settings* s = settings.Get())
    s->size = size;
  else
    defaults_.size = size;
  const auto& records = Vantix::minions();
  for (size_t i = 0; i < records.size() && i < minions.size(); ++i)
    if (Minion* m = minions[i].Get()) {
      if (hr::GridLayoutGroup* g = m->fieldLayout.Get()) g->cellSize = {400 * size, 200 * size};
      if (hr::Text* t = m->title.Get()) t->SetText(Title(records[i]));
    }
  // Existing log lines keep the font size they were given, so each is set again. Method entries
  // need nothing here, as they read the sizes on every tick.
  for (auto& l : logs)
    if (hr::Text* t = l.Get()) t->SetFontSize(GetSettings().HeaderSize());
  hr::Transform::LayoutChanged();  // the grids' cell sizes are plain fields
}

void VantixGUI::Destroy(Minion* minion) {
  if (!minion) return;
  // Entries whose object is already gone are dropped in the same pass.
  std::erase_if(minions, [&](const hr::Ref<Minion>& m) { return !m || m.Get() == minion; });
  hr::Engine::Current().Destroy(&minion->GetGameObject());
}

// The minion is fetched first because it is reached through the widget about to be destroyed. When
// the last widget goes, its minion goes too, so no empty title stays in the list.
void VantixGUI::Destroy(Agent* agent) {
  if (!agent) return;
  Minion* panel = agent->manager.Get();
  if (panel) std::erase_if(panel->agents, [&](const hr::Ref<Agent>& a) { return !a || a.Get() == agent; });
  hr::Engine::Current().Destroy(&agent->GetGameObject());
  if (panel && panel->agents.empty()) Destroy(panel);
}

void VantixGUI::Focus(hr::RectTransform* rt) {
  if (Focusing() || !rt) return;
  focused = rt;
  // Index and parent are read before SetParent() changes them; UnFocus() needs both to restore the
  // widget's place.
  index = rt->GetSiblingIndex();
  parent = rt->Parent();
  rt->SetParent(&GetTransform(), false);
  const int w = hr::Screen::Width(), h = hr::Screen::Height();
  // On a 1920 by 1080 screen the position is (960, 270) and the new width 960. The old width is
  // saved just before it is replaced. Agent::Watch() then sets its own anchors and size, and takes
  // only the height on screen from here.
  rt->SetPosition({static_cast<float>(w / 2), static_cast<float>(h / 4), 0});
  width = rt->GetRect().width;
  rt->SetSizeWithCurrentAnchors(hr::RectTransform::Axis::Horizontal, static_cast<float>(w / 2));
  Hide();
}

void VantixGUI::UnFocus() {
  hr::RectTransform* rt = focused.Get();
  if (!rt) return;
  // The parent comes first because the sibling index counts within it.
  rt->SetParent(parent.Get(), false);
  rt->SetSiblingIndex(index);
  rt->SetLocalPosition({0, 0, 0});
  rt->SetSizeWithCurrentAnchors(hr::RectTransform::Axis::Horizontal, width);
  // Focus is released before the list is shown, so the panel is no longer in its focused state
  // when the rebuild runs.
  focused.Reset();
  Show();
}

// Backquote opens or closes the panel, and Toggle() ignores it while a widget is focused.
void VantixShortcut::Update() {
  if (!hr::InputSource::Current().KeyDown(hr::Key::Backquote)) return;
  if (VantixGUI* p = panel.Get()) p->Toggle();
}

}  // namespace CorvaneTools::Vantix

HR_REFLECT(CorvaneTools::Vantix::Settings) {
  HR_FIELD(button);
  HR_FIELD(back);
  HR_FIELD(forward);
  HR_FIELD(dark);
  HR_FIELD(basic);
  HR_FIELD(focus);
  HR_FIELD(close);
  HR_FIELD(size);
  HR_FIELD(headerFontSize);
  HR_FIELD(parapgraphFontSize);
}

// The target, minion, panel link, value and onEdit are not registered, since code sets them on
// each copy at run time.
HR_REFLECT(CorvaneTools::Vantix::Agent) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(self);
  HR_FIELD(watchButton);
  HR_FIELD(watchButtonBack);
  HR_FIELD(watchButtonIcon);
  HR_FIELD(noon);
  HR_FIELD(linked);
  HR_FIELD(field);
}
HR_REFLECT(CorvaneTools::Vantix::InputFieldAgent) {
  HR_BASE(CorvaneTools::Vantix::Agent);
  HR_FIELD(input);
}
HR_REFLECT(CorvaneTools::Vantix::SliderAgent) {
  HR_BASE(CorvaneTools::Vantix::Agent);
  HR_FIELD(currentText);
  HR_FIELD(minText);
  HR_FIELD(maxText);
  HR_FIELD(slider);
}
// The step is not registered; it comes from the field's marking through Load().
HR_REFLECT(CorvaneTools::Vantix::CounterAgent) {
  HR_BASE(CorvaneTools::Vantix::Agent);
  HR_FIELD(backwardButton);
  HR_FIELD(forwardButton);
  HR_FIELD(backwardText);
  HR_FIELD(forwardText);
  HR_FIELD(currentText);
}
HR_REFLECT(CorvaneTools::Vantix::ToggleAgent) {
  HR_BASE(CorvaneTools::Vantix::Agent);
  HR_FIELD(back);
  HR_FIELD(niceToggle);
}
// The enum and its values are filled in at run time, by Load() or ParameterWidget().
HR_REFLECT(CorvaneTools::Vantix::DropAgent) {
  HR_BASE(CorvaneTools::Vantix::Agent);
  HR_FIELD(dropdown);
  HR_FIELD(content);
}
HR_REFLECT(CorvaneTools::Vantix::VectorAgent) {
  HR_BASE(CorvaneTools::Vantix::Agent);
  // The order of the entries is the order of the components: the first is x, the second y, the
  // third z.
  HR_FIELD(inputs);
}
HR_REFLECT(CorvaneTools::Vantix::MethodAgent) {
  HR_BASE(CorvaneTools::Vantix::Agent);
  HR_FIELD(executeButton);
}
HR_REFLECT(CorvaneTools::Vantix::Minion) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(title);
  HR_FIELD(self);
  HR_FIELD(fieldHolder);
  HR_FIELD(fieldLayout);
}
// The entries from toggleAgent to logAgent are the templates Make() copies. A missing one costs
// only the widgets made from it, except minionAgent, without which Refresh() can build no list.
HR_REFLECT(CorvaneTools::Vantix::VantixGUI) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(toggleAgent);
  HR_FIELD(fieldAgent);
  HR_FIELD(dropAgent);
  HR_FIELD(sliderAgent);
  HR_FIELD(counterAgent);
  HR_FIELD(minionAgent);
  HR_FIELD(vectorAgent);
  HR_FIELD(methodAgent);
  HR_FIELD(logAgent);
  HR_FIELD(self);
  HR_FIELD(content);
  HR_FIELD(agentsPanel);
  HR_FIELD(logsPanel);
  HR_FIELD(logsHolder);
  HR_FIELD(header);
  HR_FIELD(background);
  HR_FIELD(agentsButtonImage);
  HR_FIELD(logsButtonImage);
  HR_FIELD(settings);
  HR_FIELD(maxLogs);
  // Show(), Hide() and Refresh() are not registered, so a caller that goes by method name reaches
  // them through Toggle().
  HR_METHOD(OpenAgents);
  HR_METHOD(OpenLogs);
  HR_METHOD(ClearLogs);
  HR_METHOD(Toggle);
  HR_METHOD(Resize, "size");
}
HR_REFLECT(CorvaneTools::Vantix::VantixShortcut) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(panel);
}
