// The inspector panel: one Minion panel per registry record, each with a widget per marked field
// and an entry per marked method; a second page with the engine's log lines as they arrive. Its
// widget templates, colours, font and sprites are content (the Settings asset and the templates).
#pragma once

#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/math/Color.h"
#include "engine/reflect/Types.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/inspector/Vantix.h"
#include "toolkit/inspector/gui/Agents.h"

namespace hr {
class Image;
class Text;
}  // namespace hr

namespace CorvaneTools::Vantix {

class Settings : public hr::Asset {
 public:
  hr::Color button{0.95f, 0.55f, 0.15f, 1};
  hr::Color back{0.85f, 0.25f, 0.25f, 1};
  hr::Color forward{0.25f, 0.55f, 0.95f, 1};
  hr::Color dark{0.18f, 0.18f, 0.22f, 1};
  std::string basic;  // font name
  std::string focus;  // sprite names
  std::string close;
  float size = 0.75f;
  float headerFontSize = 21;
  float parapgraphFontSize = 12;

  float HeaderSize() const { return headerFontSize * size; }
  float ParagraphSize() const { return parapgraphFontSize * size; }
};

class Minion : public hr::Behaviour {
 public:
  hr::Ref<VantixGUI> manager;
  hr::Ref<hr::Text> title;
  hr::Ref<hr::RectTransform> self;
  hr::Ref<hr::RectTransform> fieldHolder;
  hr::Ref<hr::GridLayoutGroup> fieldLayout;
  std::vector<hr::Ref<Agent>> agents;
};

class VantixGUI : public hr::Behaviour {
 public:
  hr::Ref<hr::GameObject> toggleAgent, fieldAgent, dropAgent, sliderAgent, counterAgent, minionAgent, vectorAgent,
      methodAgent, logAgent;
  hr::Ref<hr::RectTransform> self, content, agentsPanel, logsPanel, logsHolder, header;
  hr::Ref<hr::Image> background, agentsButtonImage, logsButtonImage;
  hr::Ref<Settings> settings;
  // The log page keeps this many newest lines (0: all).
  int maxLogs = 300;

  bool shown = false;
  std::vector<hr::Ref<Minion>> minions;
  std::vector<hr::Ref<hr::Text>> logs;
  hr::Ref<hr::RectTransform> focused;
  hr::Ref<hr::Transform> parent;
  float width = 0;
  int index = 0;

  void OpenAgents();
  void OpenLogs();
  void Log(const std::string& text, const std::string& trace, hr::LogType type);
  void ClearLogs();
  void Refresh();
  void Clear();
  // The widget for a marked field, chosen by its value's type; null (nothing made) when none fits.
  Agent* CreateAgent(hr::Component& component, const std::string& fieldName, const Vantix::Command& attribute);
  void Hide();
  void Show();
  void Toggle();
  void Resize(float size);
  void Destroy(Minion* minion);
  void Destroy(Agent* agent);
  bool Focusing() const { return static_cast<bool>(focused); }
  void Focus(hr::RectTransform* rectangle);
  void UnFocus();

  // A method parameter's widget, made inside parent (null for a type without one).
  Agent* ParameterWidget(const hr::reflect::TypeDesc& type, const hr::Json& argument, hr::Transform& parent);
  const Settings& GetSettings() const;
  // "<size=..>Class </size>..." for a record.
  std::string Title(const Vantix::Minion& record) const;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // A copy of a template under a parent, activated; null (and the copy gone) when the template is
  // missing or lacks A, which is logged naming the template field `what` unless that is null.
  template <class A>
  A* Make(const hr::Ref<hr::GameObject>& templ, hr::Transform* under, const char* what);
  void ApplyFonts();
  int logListener_ = 0;
  bool inLog_ = false;
  Settings defaults_;
};

// The desktop shortcut: the backquote key opens and closes the panel (the window backend forwards
// it whenever no text field has the keyboard).
class VantixShortcut : public hr::Behaviour {
 public:
  hr::Ref<VantixGUI> panel;

  void Update() override;
};

}  // namespace CorvaneTools::Vantix
