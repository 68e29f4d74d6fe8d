// The game's screens around a level: the level number, the live score with its bonus-ball bar,
// the tutorial, the victory screen that turns the level's result into money, the fail screen, and
// two screens with no flow of their own (the ball stack and the debug reload screen).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/Gauges.h"
#include "game/screens/IntDisplay.h"
#include "toolkit/menus/Menu.h"

namespace Menus {

// The bar under the score, with one mark per bonus-ball threshold.
class ShotPointBar : public hr::Behaviour {
 public:
  hr::Ref<Brightkit::UI::GaugeUI> gauge;
  hr::Ref<hr::RectTransform> container;
  hr::Ref<hr::Prefab> tresholdPrefab;

  void SetValue(float value);
  // Replaces the marks: one at fraction v of the bar's width for each v, in order.
  void PositionTreshold(const std::vector<float>& values);
};

class VictoryMenu : public CorvaneTools::Menus::Menu {
 public:
  static constexpr int32_t kMoneyPerPoint = 10;
  static constexpr float kReloadDelay = 1.5f;

  hr::Ref<IntDisplay> levelDisplay;
  hr::Ref<hr::Text> moneyPointsTxt;
  hr::Ref<hr::Text> pointsTxt;
  hr::Ref<hr::Text> moneyBonusTxt;
  hr::Ref<hr::Text> totalMoneyTxt;
  hr::Ref<hr::Button> claimButton;
  int32_t moneyAmount = 0;

  // Coins to the counter, the money credited and saved, the next level 1.5 s later. Once per showing.
  void OnClickClaim();
  bool Claimed() const { return claimed_; }

 protected:
  void OnShowStart() override;

 private:
  hr::Routine Claim();
  bool claimed_ = false;
};

class FailMenu : public CorvaneTools::Menus::Menu {
 public:
  std::vector<hr::Ref<hr::GameObject>> wantedScoreStars;
  hr::Ref<hr::Text> totalDistance;
  hr::Ref<hr::Text> bestTotalDistance;
  hr::Ref<hr::GameObject> beatDistanceScoreDisplay;
  hr::Ref<hr::Text> policeCrash;
  hr::Ref<hr::Text> bestPoliceCrash;
  hr::Ref<hr::GameObject> beatPoliceCrashScoreDisplay;

  // The same level again; nothing is credited.
  void OnClickContinue();
};

class LevelDisplayMenu : public CorvaneTools::Menus::Menu {
 public:
  hr::Ref<IntDisplay> levelDisplay;

 protected:
  void OnShowStart() override;
};

class ScoreMenu : public CorvaneTools::Menus::Menu {
 public:
  hr::Ref<IntDisplay> scoreDisplay;
  hr::Ref<ShotPointBar> shotPoint;

  // The level score into the label and its ratio into the bar.
  void SetScore();
  void OnEnable() override;
  void OnDisable() override;
};

class TutoMenu : public CorvaneTools::Menus::Menu {
 public:
};

class BallStackMenu : public CorvaneTools::Menus::Menu {
 public:
};

class TestMenu : public CorvaneTools::Menus::Menu {
 public:
  void Reload();
};

}  // namespace Menus
