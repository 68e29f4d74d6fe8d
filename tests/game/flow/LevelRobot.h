// A scripted player for whole-level tests: it plays the shipped game through the engine's input
// source as a finger would. It taps (away from the screens) until the money-shot round starts, then
// for each attempt either taps at once (a miss at the lowest speed) or holds until the arc turns to
// the score colour and lets go; on the victory screen it taps CLAIM. Call Tick() after every frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/level/LevelController.h"
#include "game/level/Player.h"
#include "game/minigame/Minigame.h"
#include "game/screens/ResultScreens.h"
#include "game/trajectory/TrajectoryDisplay.h"
#include "toolkit/menus/MenuManager.h"

namespace level_robot {

// Where a UI rectangle's centre is on the screen (pixels, origin bottom-left).
inline hr::Vector2 ScreenCentre(const hr::RectTransform& rect) {
  hr::Vector3 corners[4];
  rect.GetWorldCorners(corners);
  const hr::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
  hr::Canvas* canvas = rect.GetGameObject().GetComponentInParent<hr::Canvas>();
  hr::Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
  const hr::Camera* cam =
      root && root->GetRenderMode() != hr::Canvas::RenderMode::ScreenSpaceOverlay ? root->WorldCamera() : nullptr;
  if (!cam) return {centre.x, centre.y};
  const hr::Vector3 p = cam->WorldToScreenPoint(centre);
  return {p.x, p.y};
}

class LevelRobot {
 public:
  enum class Phase { Platforms, MoneyShot, Victory, Claimed };

  // One entry per money-shot attempt: true to aim for the basket, false to miss on purpose. Attempts
  // past the list are aimed.
  explicit LevelRobot(std::vector<bool> aims) : aims_(std::move(aims)) {}
  ~LevelRobot() {
    if (Minigame* r = subscribed_.Get()) r->OnReadyToShoot.Remove(token_);
  }
  LevelRobot(const LevelRobot&) = delete;
  LevelRobot& operator=(const LevelRobot&) = delete;

  void Tick() {
    ++frame_;
    hr::InputSource& input = hr::InputSource::Current();
    if (holding_ && !released_) {
      // The finger stays down (held) until the arc shows a score, or at once for a planned miss.
      if (!AimFor(attempt_) || ArcShowsScore()) {
        input.PushUp(0, PlayPoint());
        released_ = true;
        releases.push_back(frame_);
      }
      return;
    }
    if (Menus::VictoryMenu* victory = ShownVictory()) {
      phase = Phase::Victory;
      hr::Button* claim = victory->claimButton.Get();
      if (claim && claim->Interactable() && !victory->Claimed() && frame_ >= nextTap_) {
        claimedAmount = victory->moneyAmount;
        claimedText = victory->totalMoneyTxt ? victory->totalMoneyTxt->GetText() : "";
        Tap(ScreenCentre(static_cast<const hr::RectTransform&>(claim->GetTransform())));
        phase = Phase::Claimed;
      }
      return;
    }
    Minigame* round = Round();
    if (round && !round->Attempts().empty()) {  // the round has started
      phase = Phase::MoneyShot;
      Subscribe(*round);
      if (ready_) {
        ready_ = false;
        holding_ = true;
        released_ = false;
        input.PushDown(0, PlayPoint());
      }
      return;
    }
    if (phase == Phase::Platforms && frame_ >= nextTap_) {
      Tap(PlayPoint());
      ++taps;
    }
  }

  Phase phase = Phase::Platforms;
  int taps = 0;
  std::vector<int> releases;  // frames at which a money-shot finger was lifted
  int32_t claimedAmount = -1;
  std::string claimedText;

 private:
  static Minigame* Round() { return Minigame::Of(LevelController::Instance()); }
  static Menus::VictoryMenu* ShownVictory() {
    auto* manager = CorvaneTools::Menus::MenuManager::Instance();
    auto* victory = manager ? manager->MenuList().VictoryMenu<Menus::VictoryMenu>() : nullptr;
    return victory && victory->State() == CorvaneTools::Menus::Menu::States::Shown ? victory : nullptr;
  }
  // The middle of the lower half: over the level, under no screen.
  static hr::Vector2 PlayPoint() {
    return {static_cast<float>(hr::Screen::Width()) * 0.5f, static_cast<float>(hr::Screen::Height()) * 0.55f};
  }
  bool AimFor(int attempt) const {
    return attempt < 0 || static_cast<size_t>(attempt) >= aims_.size() || aims_[static_cast<size_t>(attempt)];
  }
  static bool ArcShowsScore() {
    Minigame* round = Round();
    TrajectoryDisplay* display = round ? round->trajectoryDisplay.Get() : nullptr;
    hr::LineRenderer* line = display ? display->Line.Get() : nullptr;
    const hr::Material* m = line ? line->DrawMaterial() : nullptr;
    return m && line->GetGameObject().ActiveInHierarchy() && m->GetColor("_Color") == round->scoreTrajectoryColor;
  }
  void Tap(hr::Vector2 at) {
    hr::InputSource& input = hr::InputSource::Current();
    input.PushDown(0, at);
    input.PushUp(0, at);
    nextTap_ = frame_ + 30;
  }
  void Subscribe(Minigame& round) {
    if (subscribed_.Get() == &round) return;
    subscribed_ = &round;
    token_ = round.OnReadyToShoot.Add([this](Minigame::AttemptPtr) {
      ready_ = true;
      holding_ = false;
      if (Minigame* r = Round()) attempt_ = r->CurrentAttempt();
    });
  }

  std::vector<bool> aims_;
  hr::Ref<Minigame> subscribed_;
  hr::EventToken token_ = 0;
  int frame_ = 0, nextTap_ = 0, attempt_ = 0;
  bool ready_ = false, holding_ = false, released_ = false;
};

}  // namespace level_robot
