/*
 * Drives the inspector's widgets: each shows one field of a live component, or holds a value of
 * its own, and one kind calls a method instead. Load() wires the UI callbacks, which hold hr::Ref
 * handles and do nothing once the widget is gone. A user's change runs from callback to Edit(),
 * which stores the value, writes the field and raises onEdit. The other way, Tick() copies the
 * field into text, slider, counter and vector widgets without notifying, and holds back while the
 * user is busy with the control. Vector components and method parameters have no target, so their
 * values travel up through onEdit.
 */
#include "toolkit/inspector/gui/Agents.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Switch.h"
#include "engine/ui/Text.h"
#include "toolkit/inspector/gui/VantixGUI.h"

namespace CorvaneTools::Vantix {

using hr::Json;
using hr::reflect::Kind;

// Floats are narrowed before formatting because JSON keeps them as doubles: 0.1f would print as
// 0.10000000149011612 and here prints as 0.1. Null gives an empty text.
std::string ValueText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_float()) return fmt::format("{}", v.get<float>());
  if (v.is_null()) return "";
  return v.dump();
}

// --- base ---

const hr::reflect::FieldInfo* Agent::Field() const {
  hr::Component* t = target.Get();
  const hr::reflect::TypeInfo* type = t ? hr::reflect::Registry::Instance().OfObject(*t) : nullptr;
  return type ? type->FindField(field) : nullptr;
}

// The direct link wins over the route through the minion. Both are set after the widget is made,
// so callers must expect null.
VantixGUI* Agent::Panel() const {
  if (VantixGUI* g = gui.Get()) return g;
  Minion* m = manager.Get();
  return m ? m->manager.Get() : nullptr;
}

// A widget without a target answers with its own value, which lets vector components and
// parameters share the code written for fields.
Json Agent::Value() const {
  if (!Valid()) return value;
  return hr::reflect::GetField(*target, field);
}

void Agent::Write(const Json& v) {
  if (!Valid()) return;
  Json w = v;
  // A slider on an int field sends floats: 6.4 is written as 6 and 6.5 as 7, since lround takes
  // halves away from zero. The widget's own value keeps the float; the field keeps the whole
  // number.
  const hr::reflect::FieldInfo* f = Field();
  // An int field edited through a float widget takes the nearest whole number.
  if (f && f->type->kind == Kind::Int && v.is_number_float()) w = static_cast<int64_t>(std::lround(v.get<double>()));
  std::string error;
  if (!hr::reflect::SetField(*target, field, w, &error))
    hr::Log::Warningf("Vantix: {} of {} not written: {}", field, target->GetGameObject().Name(), error);
}

void Agent::RaiseEdit() {
  const auto calls = onEdit;  // a call may replace the list
  for (const auto& c : calls)
    if (c) c();
}

// The order matters. The value is stored first because the callbacks of linked widgets read it,
// and the field is written before onEdit because the slider and counter labels read the field
// back.
void Agent::Edit(const Json& v) {
  value = v;
  Write(value);
  RaiseEdit();
}

// One button serves both directions, so the old listener must go first; otherwise a single click
// would run both Watch() and UnWatch().
void Agent::SetWatchClick(bool watching) {
  hr::Button* b = watchButton.Get();
  if (!b) return;
  b->onClick.RemoveAllListeners();
  hr::Ref<Agent> me(this);
  b->onClick.AddListener([me, watching] {
    if (Agent* a = me.Get()) watching ? a->UnWatch() : a->Watch();
  });
}

// The watch button is shown only when there is a target, so parameters and vector components
// cannot be watched on their own.
void Agent::Load() {
  if (hr::Button* b = watchButton.Get()) {
    b->GetGameObject().SetActive(Valid());
    SetWatchClick(false);
  }
  if (hr::Text* t = noon.Get()) t->SetText(field);
}

void Agent::Tick() {
  if (Valid()) {
    if (hr::Text* t = noon.Get()) t->SetText(field);
    return;
  }
  // Linked widgets have no target by design and must leave here, or the next line would destroy
  // them on their first tick.
  if (linked) return;
  if (VantixGUI* p = Panel()) p->Destroy(this);
}

void Agent::Watch() {
  VantixGUI* p = Panel();
  hr::RectTransform* rt = self.Get();
  // The panel keeps one saved parent and index, so a second widget cannot be watched until the
  // first is put back.
  if (!p || !rt || p->Focusing()) return;
  // The layout is saved before the panel takes the rectangle (which changes its width), so that
  // unwatching puts back the layout it had in the list.
  pAnchorMin = rt->AnchorMin();
  pAnchorMax = rt->AnchorMax();
  pOffsetMin = rt->OffsetMin();
  pOffsetMax = rt->OffsetMax();
  pPivot = rt->Pivot();
  pSize = rt->SizeDelta();
  p->Focus(rt);
  SetWatchClick(true);
  const Settings& s = p->GetSettings();
  if (hr::Image* back = watchButtonBack.Get()) back->SetColor(s.back);
  if (hr::Image* icon = watchButtonIcon.Get()) icon->SetSpriteName(s.close);
  // Across the screen with 25 of margin, 200 high, its bottom 25 above where the panel put it
  // (the anchors change from the list's cell to the bottom edge, so the height is taken from the
  // bottom of the panel's rectangle rather than kept as a number that meant something else).
  const float bottom = rt->LocalPosition().y - rt->ParentRect().y;
  // With the parent's bottom edge at -300 and the widget at -100, bottom is 200 and the anchored y
  // becomes 225. Pivot and anchors are set before the position because it is measured from them.
  rt->SetPivot({0.5f, 0});
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 0});
  rt->SetSizeDelta({-50, 200});
  rt->SetAnchoredPosition({0, bottom + 25});
}

void Agent::UnWatch() {
  VantixGUI* p = Panel();
  hr::RectTransform* rt = self.Get();
  if (!p || !rt) return;
  // The panel returns the widget to its old parent before the saved layout is applied, because
  // anchors and offsets are relative to the parent's rectangle.
  p->UnFocus();
  SetWatchClick(false);
  const Settings& s = p->GetSettings();
  if (hr::Image* back = watchButtonBack.Get()) back->SetColor(s.forward);
  if (hr::Image* icon = watchButtonIcon.Get()) icon->SetSpriteName(s.focus);
  rt->SetAnchorMin(pAnchorMin);
  rt->SetAnchorMax(pAnchorMax);
  rt->SetPivot(pPivot);
  rt->SetSizeDelta(pSize);
  rt->SetOffsetMin(pOffsetMin);
  rt->SetOffsetMax(pOffsetMax);
  pAnchorMin = pAnchorMax = pOffsetMin = pOffsetMax = pPivot = pSize = hr::Vector2(0);
}

// --- text field ---

void InputFieldAgent::Load() {
  Agent::Load();
  // InputEdit() picks its parser by the kind of value seen here. A null matches no branch, so
  // typing then changes nothing; a linked widget therefore needs its value set before Load().
  link = Value();
  if (hr::InputField* in = input.Get()) {
    hr::Ref<InputFieldAgent> me(this);
    in->OnValueChanged.Add([me](const std::string&) {
      if (auto* a = me.Get()) a->InputEdit();
    });
    in->OnSelected.Add([me] {
      if (auto* a = me.Get()) a->Select();
    });
    in->OnDeselected.Add([me] {
      if (auto* a = me.Get()) a->Deselect();
    });
  }
}

// Refreshing a selected box would overwrite half-typed text every frame. The text is set without
// notifying, since a notification would run InputEdit() and write the field back.
void InputFieldAgent::Tick() {
  if (Valid() && !selected)
    if (hr::InputField* in = input.Get()) in->SetTextWithoutNotify(ValueText(Value()));
  Agent::Tick();
}

// Runs on every text change, so unfinished input is normal: an empty box or a lone minus sign
// fails the parse and the last good value stays.
void InputFieldAgent::InputEdit() {
  hr::InputField* in = input.Get();
  if (!in) return;
  const std::string& text = in->GetText();
  if (link.is_number_integer()) {
    // The whole text must be a number that fits 32 bits: 12 is written, 12a stops at the letter
    // and is dropped, and 3000000000 parses but fails the upper limit. errno is reset first
    // because strtoll sets it on overflow and does not clear it on success.
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (!text.empty() && end && *end == 0 && errno == 0 && v >= INT32_MIN && v <= INT32_MAX) Edit(v);
  } else if (link.is_number_float()) {
    // Text such as inf or nan parses as a float, so isfinite is needed to keep it out of the
    // field.
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (!text.empty() && end && *end == 0 && std::isfinite(v)) Edit(v);
  } else if (link.is_string()) {
    Edit(text);
  }
}

// --- slider ---

void SliderAgent::Load(float min, float max) {
  Agent::Load();
  range = {min, max};
  hr::Ref<SliderAgent> me(this);
  if (hr::Slider* s = slider.Get()) {
    // The control runs from 0 to 1 and the callback applies the range: for 10 to 30, a position of
    // 0.25 gives 10 + 20 * 0.25 = 15.
    s->SetMinValue(0);
    s->SetMaxValue(1);
    s->SetValueWithoutNotify(0);
    s->OnValueChanged.Add([me](float t) {
      if (auto* a = me.Get()) a->Edit(a->range.first + (a->range.second - a->range.first) * t);
    });
    // While the handle is held, Tick() leaves it alone, so a field that rounds the value does not
    // pull it back under the pointer.
    s->OnPressed.Add([me] {
      if (auto* a = me.Get()) a->pointed = true;
    });
    s->OnReleased.Add([me] {
      if (auto* a = me.Get()) a->pointed = false;
    });
  }
  // Tick() also skips the label during a drag, so it is refreshed here. It reads the field after
  // the write: an int field dragged to 6.4 shows 6.
  onEdit.push_back([me] {
    if (auto* a = me.Get())
      if (hr::Text* t = a->currentText.Get()) t->SetText(ValueText(a->Value()));
  });
  if (hr::Text* t = minText.Get()) t->SetText(ValueText(min));
  if (hr::Text* t = maxText.Get()) t->SetText(ValueText(max));
}

void SliderAgent::Tick() {
  if (Valid() && !pointed) {
    const Json v = Value();
    if (v.is_number()) {
      const float f = v.get<float>();
      const float span = range.second - range.first;
      // The inverse of the callback's mapping: 15 in a range of 10 to 30 gives 0.25. A range of
      // zero width would divide by zero, so the handle rests at 0.
      if (hr::Slider* s = slider.Get()) s->SetValueWithoutNotify(span != 0 ? (f - range.first) / span : 0);
    }
    if (hr::Text* t = currentText.Get()) t->SetText(ValueText(v));
  }
  Agent::Tick();
}

// --- counter ---

void CounterAgent::Load(float s) {
  Agent::Load();
  step = s;
  if (hr::Text* t = backwardText.Get()) t->SetText("-" + ValueText(step));
  if (hr::Text* t = forwardText.Get()) t->SetText("+" + ValueText(step));
  hr::Ref<CounterAgent> me(this);
  // Emptied first, so loading again does not stack a second label refresh. The buttons below are
  // cleared for the same reason, or one click would move several steps.
  onEdit.clear();
  onEdit.push_back([me] {
    if (auto* a = me.Get())
      if (hr::Text* t = a->currentText.Get()) t->SetText(ValueText(a->Value()));
  });
  for (const auto& [button, step] : {std::pair{backwardButton, -1}, std::pair{forwardButton, 1}})
    if (hr::Button* b = button.Get()) {
      const int direction = step;  // the browser build's clang 14 cannot capture a structured binding
      b->onClick.RemoveAllListeners();
      b->onClick.calls.clear();
      b->onClick.AddListener([me, direction] {
        if (auto* a = me.Get()) a->Move(direction);
      });
    }
}

// Starts from the field's present value, so changes made elsewhere between clicks count. A float
// 1.5 with step 0.25 goes to 1.25 or 1.75; an int 12 with step 5 goes to 7 or 17.
void CounterAgent::Move(int direction) {
  const Json v = Value();
  if (v.is_number_float())
    Edit(v.get<float>() + static_cast<float>(direction) * step);
  else if (v.is_number_integer())
    Edit(v.get<int64_t>() + direction * std::lround(step));
}

void CounterAgent::Tick() {
  if (Valid())
    if (hr::Text* t = currentText.Get()) t->SetText(ValueText(Value()));
  Agent::Tick();
}

// --- switch ---

void ToggleAgent::Load() {
  Agent::Load();
  if (hr::Switch* s = niceToggle.Get()) {
    // A method's parameter switch has no target: it shows its own value (the argument).
    const Json v = Value();
    s->SetIsOnWithoutNotify(v.is_boolean() && v.get<bool>());
    hr::Ref<ToggleAgent> me(this);
    s->OnValueChanged.Add([me](bool on) {
      if (auto* a = me.Get()) a->Edit(on);
    });
  }
}

// --- drop-down ---

void DropAgent::Load() {
  Agent::Load();
  hr::Dropdown* d = dropdown.Get();
  // Old options are dropped so that an option's index equals its index in values, which DropEdit()
  // relies on.
  if (d) d->ClearOptions();
  // With a target the names come from the field's enum. Without one, the values put in by
  // VantixGUI::ParameterWidget() are kept.
  if (Valid())
    if (const hr::reflect::FieldInfo* f = Field(); f && f->type->enumInfo) {
      type = f->type->enumInfo();
      values = type ? type->values : decltype(values){};
    }
  if (d && !values.empty()) {
    std::vector<std::string> names;
    for (const auto& [n, v] : values) names.push_back(n);
    d->AddOptions(names);
    const Json cur = Value();
    // The current value may be a name or a number, so both are compared. Where several names share
    // a number, the last one ends up selected, as the loop does not stop at a match.
    for (size_t i = 0; i < values.size(); ++i)
      if ((cur.is_string() && cur.get<std::string>() == values[i].first) ||
          (cur.is_number_integer() && cur.get<int64_t>() == values[i].second))
        d->SetValueWithoutNotify(static_cast<int>(i));
    hr::Ref<DropAgent> me(this);
    d->OnValueChanged.Add([me](int i) {
      if (auto* a = me.Get()) a->DropEdit(i);
    });
  }
  // The list is 100 high per entry, so three values give 300.
  if (hr::RectTransform* c = content.Get())
    c->SetSizeWithCurrentAnchors(hr::RectTransform::Axis::Vertical, 100.0f * static_cast<float>(values.size()));
}

// Sends the name rather than the index, because enum numbers need not run 0, 1, 2.
void DropAgent::DropEdit(int index) {
  if (index >= 0 && index < static_cast<int>(values.size())) Edit(values[static_cast<size_t>(index)].first);
}

// --- vector ---

void VectorAgent::Load() {
  // All boxes are hidden first and only those the vector has are shown again. Compile() reads this
  // active state to decide whether z counts.
  for (auto& in : inputs)
    if (InputFieldAgent* a = in.Get()) a->GetGameObject().SetActive(false);
  x = y = z = 0;
  Agent::Load();
  const Json v = Value();
  if (!v.is_array() || (v.size() != 2 && v.size() != 3)) return;
  count = static_cast<int>(v.size());
  hr::Ref<VectorAgent> me(this);
  for (int i = 0; i < count && i < static_cast<int>(inputs.size()); ++i) {
    InputFieldAgent* a = inputs[static_cast<size_t>(i)].Get();
    if (!a) continue;
    a->GetGameObject().SetActive(true);
    // The value goes in before the box's Load(), which takes its parser from it.
    a->value = v[static_cast<size_t>(i)].get<float>();
    if (hr::InputField* in = a->input.Get()) in->SetTextWithoutNotify(ValueText(a->value));
    a->onEdit.push_back([me] {
      if (auto* va = me.Get()) va->Compile();
    });
    a->linked = true;
    a->Load();
  }
  x = v[0].get<float>();
  y = v[1].get<float>();
  z = count == 3 ? v[2].get<float>() : 0;
}

void VectorAgent::Tick() {
  // The components follow the field, except while one of them is being typed into.
  const Json v = Valid() ? Value() : Json();
  bool typing = false;
  for (auto& in : inputs)
    if (InputFieldAgent* a = in.Get(); a && a->selected) typing = true;
  if (v.is_array() && static_cast<int>(v.size()) == count && !typing)
    for (int i = 0; i < count && i < static_cast<int>(inputs.size()); ++i)
      if (InputFieldAgent* a = inputs[static_cast<size_t>(i)].Get()) {
        a->value = v[static_cast<size_t>(i)].get<float>();
        if (hr::InputField* in = a->input.Get()) in->SetTextWithoutNotify(ValueText(a->value));
      }
  Agent::Tick();
}

// One changed box rewrites the whole vector. From (1, 2, 3), typing 5 in the second box stores 5
// there and raises onEdit, which leads here; [1, 5, 3] then goes to Edit(). A box that is missing
// or holds no number falls back to the last x, y or z.
void VectorAgent::Compile() {
  auto component = [&](size_t i, float fallback) {
    InputFieldAgent* a = i < inputs.size() ? inputs[i].Get() : nullptr;
    return a && a->value.is_number() ? a->value.get<float>() : fallback;
  };
  x = component(0, x);
  y = component(1, y);
  InputFieldAgent* third = inputs.size() > 2 ? inputs[2].Get() : nullptr;
  if (third && third->GetGameObject().ActiveSelf()) z = component(2, z);
  if (count == 3)
    Edit(Json::array({x, y, z}));
  else
    Edit(Json::array({x, y}));
}

// --- method entry ---

void MethodAgent::Load(const hr::reflect::MethodInfo& info, hr::Component& component,
                       const Vantix::Command& attribute) {
  parametorObjects.clear();
  target = &component;
  field = info.name;
  method = &info;
  description = attribute.description;
  // The caller must set gui or manager before this call. Without a panel no parameter widgets are
  // made and the method runs with its default arguments.
  VantixGUI* panel = Panel();
  for (size_t i = 0; i < info.params.size(); ++i) {
    const hr::reflect::ParamInfo& p = info.params[i];
    Json arg;
    if (p.defaultValue.HasValue()) {
      arg = p.defaultValue.Get();
      // A float parameter written with a whole default ("1") still parses typed decimals.
      if (p.type->kind == Kind::Float && arg.is_number()) arg = arg.get<float>();
    } else {
      switch (p.type->kind) {
        case Kind::Bool:
          arg = false;
          break;
        case Kind::Int:
          arg = 0;
          break;
        case Kind::Float:
          arg = 0.0f;
          break;
        case Kind::String:
          arg = "string";
          break;
        case Kind::Vector:
          arg = p.type->size == 3 ? Json::array({0.0f, 0.0f, 0.0f}) : Json::array({0.0f, 0.0f});
          break;
        case Kind::Enum: {
          const hr::reflect::EnumInfo* e = p.type->enumInfo ? p.type->enumInfo() : nullptr;
          if (e && !e->values.empty()) arg = e->values.front().first;
          break;
        }
        default:
          break;  // stays null: no default to offer
      }
    }
    // Every parameter gets a slot even when its type has no widget, so index i stays the
    // parameter's position in the call.
    parametorObjects.push_back(arg);
    Agent* widget = panel ? panel->ParameterWidget(*p.type, arg, GetTransform()) : nullptr;
    if (!widget) continue;
    widget->linked = true;
    widget->field = p.name;
    widget->manager = manager;
    widget->gui = gui;
    hr::Ref<MethodAgent> me(this);
    hr::Ref<Agent> w(widget);
    widget->onEdit.push_back([me, w, i] {
      if (auto* m = me.Get())
        if (Agent* a = w.Get())
          if (i < m->parametorObjects.size()) m->parametorObjects[i] = a->value;
    });
    widget->Load();
    if (hr::Text* t = widget->noon.Get()) t->SetText(p.name);
  }
  Agent::Load();
  if (hr::Button* b = executeButton.Get()) {
    // The parameter widgets were added under this same transform, so the button is moved behind
    // them.
    b->GetTransform().SetAsLastSibling();
    hr::Ref<MethodAgent> me(this);
    b->onClick.AddListener([me] {
      if (auto* m = me.Get()) m->Execute();
    });
  }
}

void MethodAgent::Execute() {
  if (!Valid() || !method) return;
  // A failing call is logged by name here, so its exception does not pass on into the button's
  // click handling.
  try {
    hr::reflect::Invoke(*target, method->name, parametorObjects);
  } catch (const std::exception& e) {
    hr::Log::Errorf("Vantix: {} failed: {}", method->name, e.what());
  }
}

// Agent::Tick() is left out on purpose of the label: it would replace the formatted text with the
// bare method name.
void MethodAgent::Tick() {
  VantixGUI* p = Panel();
  // An entry whose component is gone could only call into nothing: it goes like any other widget.
  if (!Valid()) {
    if (p) p->Destroy(this);
    return;
  }
  const Settings* s = p ? &p->GetSettings() : nullptr;
  // Sizes are read on every tick, so a resize shows without loading again. Without a panel they
  // are 15.75 and 9.
  const float header = s ? s->HeaderSize() : 21 * 0.75f, paragraph = s ? s->ParagraphSize() : 12 * 0.75f;
  if (hr::Text* t = noon.Get())
    t->SetText(
        fmt::format("<size={}>{}</size>\n<size={}><color=#808080>{}</size>", header, field, paragraph, description));
}

}  // namespace CorvaneTools::Vantix
