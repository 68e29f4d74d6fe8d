// The inspector's widgets. Each edits one marked field of a live component (or, `linked`, a value
// of its own: a method's parameter, a vector's component): it reads the field every frame and
// writes a new value back at once. Values travel as JSON, the type registry's own value form.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Types.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/inspector/Vantix.h"

namespace hr {
class Button;
class Dropdown;
class Graphic;
class Image;
class InputField;
class Slider;
class Switch;
class Text;
}  // namespace hr

namespace CorvaneTools::Vantix {

class Minion;
class VantixGUI;

class Agent : public hr::Behaviour {
 public:
  hr::Ref<hr::RectTransform> self;
  hr::Ref<hr::Button> watchButton;
  hr::Ref<hr::Image> watchButtonBack;
  hr::Ref<hr::Image> watchButtonIcon;
  hr::Ref<hr::Text> noon;
  hr::Ref<Minion> manager;
  hr::Ref<hr::Component> target;
  bool linked = false;
  std::string field;
  hr::Json value;
  std::vector<std::function<void()>> onEdit;
  hr::Vector2 pOffsetMin{0}, pOffsetMax{0}, pAnchorMin{0}, pAnchorMax{0}, pPivot{0}, pSize{0};

  virtual void Load();
  virtual void Watch();
  virtual void UnWatch();
  virtual void Write(const hr::Json& v);
  virtual void Edit(const hr::Json& v);
  virtual hr::Json Value() const;
  virtual void Tick();

  // The field's description on the target's class (null without a target or such a field).
  const hr::reflect::FieldInfo* Field() const;
  bool Valid() const { return static_cast<bool>(target); }
  // The panel this widget's minion belongs to (or the one given directly for a watched widget).
  VantixGUI* Panel() const;
  hr::Ref<VantixGUI> gui;

  void Update() override { Tick(); }

 protected:
  void RaiseEdit();
  void SetWatchClick(bool watching);
};

class InputFieldAgent : public Agent {
 public:
  hr::Ref<hr::InputField> input;
  bool selected = false;
  hr::Json link;

  void Load() override;
  void Tick() override;
  void InputEdit();
  void Select() { selected = true; }
  void Deselect() { selected = false; }
};

class SliderAgent : public Agent {
 public:
  hr::Ref<hr::Text> currentText, minText, maxText;
  hr::Ref<hr::Slider> slider;
  std::pair<float, float> range{0, 0};
  bool pointed = false;

  using Agent::Load;
  void Load(float min, float max);
  void Tick() override;
};

class CounterAgent : public Agent {
 public:
  hr::Ref<hr::Button> backwardButton, forwardButton;
  hr::Ref<hr::Text> backwardText, forwardText, currentText;
  float step = 0;

  using Agent::Load;
  void Load(float step);
  void Tick() override;
  void Move(int direction);
};

class ToggleAgent : public Agent {
 public:
  hr::Ref<hr::Image> back;
  hr::Ref<hr::Switch> niceToggle;

  void Load() override;
};

class DropAgent : public Agent {
 public:
  hr::Ref<hr::Dropdown> dropdown;
  hr::Ref<hr::RectTransform> content;
  const hr::reflect::EnumInfo* type = nullptr;
  std::vector<std::pair<std::string, int64_t>> values;

  void Load() override;
  void DropEdit(int index);
};

class VectorAgent : public Agent {
 public:
  std::vector<hr::Ref<InputFieldAgent>> inputs;
  float x = 0, y = 0, z = 0;
  int count = 2;

  void Load() override;
  void Tick() override;
  void Compile();
};

class MethodAgent : public Agent {
 public:
  hr::Ref<hr::Button> executeButton;
  std::vector<hr::Json> parametorObjects;
  std::string description;
  // The widget templates a parameter widget is made from (set by the panel).
  const hr::reflect::MethodInfo* method = nullptr;

  using Agent::Load;
  void Load(const hr::reflect::MethodInfo& info, hr::Component& component, const Vantix::Command& attribute);
  void Tick() override;
  void Execute();
};

// The text a value shows: numbers in their shortest form, strings as they are.
std::string ValueText(const hr::Json& v);

}  // namespace CorvaneTools::Vantix
