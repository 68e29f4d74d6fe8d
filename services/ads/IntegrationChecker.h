// A diagnostic panel: whether the outside services are initialised and which identifiers the SDK's
// settings configure for this platform. A secret key is shown only as "Yes" or "No".
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "toolkit/core/Singleton.h"

namespace hr {
class Text;
}

namespace CorvaneTools::VelmoManager::IntegrationCheckers {

// One row of the panel: a section title, or a label with its value.
struct Row {
  bool isTitle = false;
  std::string title;
  std::string value;
  bool operator==(const Row&) const = default;
};
// The rows, in order, as the services and the settings report them now.
std::vector<Row> BuildRows();

class Title : public hr::Behaviour {
 public:
  hr::Ref<hr::Text> title;
  std::vector<hr::Ref<Title>> clones;
  // A copy of this template at the end of its parent, reading "-- t --".
  Title* AddTitle(const std::string& t);
  void ReleaseAll();
  ~Title() override;
};

class Info : public hr::Behaviour {
 public:
  hr::Ref<hr::Text> title;
  hr::Ref<hr::Text> value;
  // Every copy of every info template.
  static inline std::vector<hr::Ref<Info>> clones;
  Info* AddInfo(const std::string& t, const std::string& v);
  static void ReleaseAll();
  ~Info() override;
};

class Panel : public hr::Behaviour {
 public:
  hr::Ref<Title> defaultTitle;
  hr::Ref<Info> defaultInfo;
  bool isActivated = false;
  bool IsActivated() const { return isActivated; }
  void SetActive(bool value);
  ~Panel() override;

 private:
  void Build();
};

}  // namespace CorvaneTools::VelmoManager::IntegrationCheckers

namespace CorvaneTools::VelmoManager {

class IntegrationChecker : public Core::Singleton<IntegrationChecker> {
 public:
  hr::Ref<IntegrationCheckers::Panel> checkerPanel;
  // Bound to the UI that opens and closes the panel.
  void SetPanelActive(bool value);
  void TogglePanel();
  ~IntegrationChecker() override;
};

}  // namespace CorvaneTools::VelmoManager
