// The player: its level states, the first touch that starts play, the shot input, the camera rig and
// the movement animator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UISystem.h"
#include "game/core/EGlobal.h"
#include "game/level/CharacterAnimators.h"
#include "tests/game/level/LevelTestSupport.h"
#include "toolkit/camera/CameraManager.h"
#include "toolkit/camera/ManagedCamera.h"
#include "toolkit/camera/Shake.h"

namespace level_test {
namespace {

using CorvaneTools::CameraManager::CameraManager;
using CorvaneTools::CameraManager::ManagedVirtualCamera;
using CorvaneTools::TouchInput::TouchInputHandler;

// On the 1080x1920 screen the fixture sets, the button covers x 440 to 640 and y 860 to 1060; the
// first point is its centre, the second lies well outside.
const hr::Vector2 kOverButton{540, 960};
const hr::Vector2 kOpenGround{100, 100};

// The player as the level scene holds it: touch input on, the shot input enabled at load, the first
// input on the same object, and a 200x200 button in the middle of the screen.
class PlayerTest : public LevelTest {
 protected:
  PlayerTest() {
    hr::Screen::SetSize(1080, 1920);
    auto& handler = hr::GameObject::Create("Input").AddComponent<TouchInputHandler>();
    handler.SetActive(true);

    hr::GameObject& canvas = hr::GameObject::Create("Canvas");
    canvas.ReplaceTransform<hr::RectTransform>();
    canvas.AddComponent<hr::Canvas>();
    canvas.AddComponent<hr::GraphicRaycaster>();
    hr::GameObject& button = hr::GameObject::Create("Button");
    auto& rt = button.ReplaceTransform<hr::RectTransform>();
    rt.SetParent(&canvas.GetTransform(), false);
    rt.SetSizeDelta({200, 200});
    button.AddComponent<hr::Image>();
    // Layout is run by hand so the button already has its rectangle when the first touch is tested
    // against it.
    hr::UISystem::Of(*engine).UpdateLayout();

    hr::GameObject& go = hr::GameObject::Create("Player");
    go.SetActive(false);
    auto& shoot = go.AddComponent<Game::Input::ShootInput>();
    auto& first = go.AddComponent<FirstInput>();
    player = &go.AddComponent<Player>();
    player->shootInput = &shoot;
    player->firstInput = &first;
    go.SetActive(true);

    // Both events write to one list, which lets a test check their order against each other as
    // well as their number.
    Game::Input::ShootInput::OnDownEvent.Add([this] { calls.push_back("shot"); });
    EventDispatcher::Bind(EGlobal::StartPlaying, EventDispatcher::Action([this] { calls.push_back("start"); }));
  }
  // The screen size is process-wide and would otherwise carry over to the next test.
  ~PlayerTest() override { hr::Screen::SetSize(540, 960); }

  // Press and release are pushed in separate frames, so there is a frame with the finger down
  // before it is lifted.
  void Touch(hr::Vector2 at) {
    auto& src = hr::InputSource::Of(*engine);
    src.PushDown(0, at);
    Steps(1);
    src.PushUp(0, at);
    Steps(1);
  }

  Player* player = nullptr;
  std::vector<std::string> calls;
};

TEST_F(PlayerTest, StatesFollowTheLevelSteps) {
  EXPECT_EQ(player->State(), Player::PlayerState::None);
  EXPECT_FALSE(player->firstInput->Enabled()) << "off until the level is ready";
  const std::vector<std::pair<EGlobal, Player::PlayerState>> steps = {
      {EGlobal::ReadyToPlay, Player::PlayerState::Ready},
      {EGlobal::StartPlaying, Player::PlayerState::Playing},
      {EGlobal::EndLevel, Player::PlayerState::Ended}};
  for (const auto& [event, state] : steps) {
    EventDispatcher::Dispatch(event);
    EXPECT_EQ(player->State(), state) << ToString(event);
  }
  // FirstInput is still enabled after the level has ended, so starting play just once cannot come
  // from the component being switched off.
  EXPECT_TRUE(player->firstInput->Enabled());
  EXPECT_EQ(Player::Instance(), player);
}

// ShootInput is enabled from load while FirstInput is still off, so the press raises a shot and no
// StartPlaying.
TEST_F(PlayerTest, BeforeTheLevelIsReadyATouchOnlyShoots) {
  Touch(kOpenGround);
  EXPECT_THAT(calls, ::testing::ElementsAre("shot"));
}

TEST_F(PlayerTest, FirstTouchOverUiDoesNothingThenTheNextShootsThenStartsPlay) {
  EventDispatcher::Dispatch(EGlobal::ReadyToPlay);
  int firstInputs = 0;
  FirstInput::OnFirstInput.Add([&] {
    calls.push_back("firstInput");
    ++firstInputs;
  });
  // A touch over the button is not used up as the first input: the player stays Ready, and the
  // next touch still starts play.
  Touch(kOverButton);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(player->State(), Player::PlayerState::Ready);
  Touch(kOpenGround);
  // The order is part of the rule: the shot comes first, then StartPlaying, and OnFirstInput last,
  // so its listeners run with play already started.
  EXPECT_THAT(calls, ::testing::ElementsAre("shot", "start", "firstInput"));
  EXPECT_EQ(player->State(), Player::PlayerState::Playing);
  calls.clear();
  Touch(kOpenGround);
  EXPECT_THAT(calls, ::testing::ElementsAre("shot")) << "a second touch shoots without starting play again";
  EXPECT_EQ(firstInputs, 1);
}

TEST_F(PlayerTest, ShotInputCallbacksSkipFingersOverUiExceptHeld) {
  std::vector<std::string> seen;
  Game::Input::ShootInput::OnUpEvent.Add([&] { seen.push_back("up"); });
  Game::Input::ShootInput::OnHeldEvent.Add([&] { seen.push_back("held"); });
  // The callbacks are called directly with made-up touches, so neither the touch handler nor the
  // button plays a part.
  auto& input = *player->ShootInput();
  CorvaneTools::TouchInput::FingerTouch finger;
  finger.isOverUI = true;
  input.OnDown(finger);
  input.OnHeld(finger);
  input.OnUp(finger);
  finger.isOverUI = false;
  input.OnUp(finger);
  // Of the three calls over UI, only OnHeld is passed on. The later OnUp off the UI gets through
  // although no OnDown was accepted before it.
  EXPECT_THAT(seen, ::testing::ElementsAre("held", "up"));
  EXPECT_TRUE(calls.empty());
}

// A screen's transition raises the menus' input blocker under a finger already down on the play field:
// that touch is still lifted on the field; a touch that went down over UI stays a UI touch.
TEST_F(PlayerTest, ATouchTakenOnTheFieldIsReleasedWhereverItLifts) {
  int ups = 0;
  Game::Input::ShootInput::OnUpEvent.Add([&] { ++ups; });
  auto& input = *player->ShootInput();
  struct Case {
    bool downOverUI, upOverUI;
    int ups;
  };
  // In this order: each release ends its touch, so a field touch leaves nothing behind for the next.
  const Case cases[] = {{false, true, 1}, {false, false, 1}, {true, true, 0}, {true, false, 1}};
  for (const Case& c : cases) {
    ups = 0;
    CorvaneTools::TouchInput::FingerTouch finger;
    // All the cases share one id, so a field touch not forgotten on release would show: the third
    // case, down and up over UI, would then count 1 instead of 0.
    finger.id = 1;
    finger.isOverUI = c.downOverUI;
    input.OnDown(finger);
    finger.isOverUI = c.upOverUI;
    input.OnUp(finger);
    EXPECT_EQ(ups, c.ups) << "down over UI " << c.downOverUI << ", up over UI " << c.upOverUI;
  }
}

// --- the camera rig -----------------------------------------------------------------------------

class PlayerCameraTest : public LevelTest {
 protected:
  PlayerCameraTest() {
    hr::GameObject& ui = hr::GameObject::Create("UI Camera");
    ui.SetActive(false);
    uiCamera = &ui.AddComponent<hr::Camera>();
    // The main flag is set before activation, and this camera is active before the rig, because
    // PlayerCamera stacks the main UI camera when it is enabled.
    ui.AddComponent<hr::UICamera>().isMainUICamera = true;
    ui.SetActive(true);

    rig = &hr::GameObject::Create("Player Camera");
    rig->SetActive(false);
    camera = &rig->AddComponent<hr::Camera>();
    rig->AddComponent<CorvaneTools::CameraManager::VirtualCameraBrain>();
    rig->AddComponent<CameraManager>();
    playerCamera = &rig->AddComponent<PlayerCamera>();
    playerCamera->defautCam = &MakeCamera("Default");
    playerCamera->minigameCam = &MakeCamera("Minigame");
    playerCamera->shootTravelCam = &MakeCamera("Shot travel");
    playerCamera->blockShake = CorvaneTools::CameraManager::Shake::Create(
        CorvaneTools::CameraManager::Shake::SmoothTypes::EaseOut,
        CorvaneTools::CameraManager::Shake::NoiseTypes::Perlin, {0.2f, 0.2f, 0}, {0, 0, 2}, 20, 0.3f);
    // Activation comes last, once the three cameras and the shake are assigned, so the rig never
    // runs half wired.
    rig->SetActive(true);
  }
  ManagedVirtualCamera& MakeCamera(const std::string& name) {
    auto& go = hr::GameObject::Create(name);
    go.SetActive(false);
    go.AddComponent<CorvaneTools::CameraManager::VirtualCamera>();
    auto& mc = go.AddComponent<ManagedVirtualCamera>();
    go.SetActive(true);
    return mc;
  }
  bool UiStacked() const {
    // The search stops at the first match, so it does not notice a camera stacked twice; the stack
    // size has to be checked for that.
    for (const auto& c : camera->CameraStack())
      if (c.Get() == uiCamera) return true;
    return false;
  }

  hr::Camera* uiCamera = nullptr;
  hr::GameObject* rig = nullptr;
  hr::Camera* camera = nullptr;
  PlayerCamera* playerCamera = nullptr;
};

TEST_F(PlayerCameraTest, MinigameCameraUsesTheDefaultTransitionOnlyForANegativeDuration) {
  playerCamera->ChangeToDefautCamera();
  const float defaultDuration = CameraManager::Instance()->DefaultTransition()->Duration();
  // If the default were 0.3 as well, the second case could not tell the requested duration from
  // the default one.
  ASSERT_NE(defaultDuration, 0.3f);
  const std::vector<std::pair<float, float>> cases = {{-1.0f, defaultDuration}, {0.3f, 0.3f}};
  for (const auto& [asked, expected] : cases) {
    // Going back to the default camera makes each case a real change to the minigame camera, with
    // a transition of its own.
    playerCamera->ChangeToDefautCamera();
    playerCamera->ChangeToMinigameCamera(asked);
    auto* manager = CameraManager::Instance();
    EXPECT_EQ(manager->CurrentManagedCamera(), playerCamera->minigameCam.Get()) << asked;
    EXPECT_FLOAT_EQ(manager->CurrentTransition()->Duration(), expected) << asked;
  }
}

TEST_F(PlayerCameraTest, ShotTravelCameraFollowsAndLooksAtTheBall) {
  auto& ball = hr::GameObject::Create("Ball").AddComponent<hr::Behaviour>();
  playerCamera->ChangeToShootTravelCamera(&ball);
  auto* v = playerCamera->shootTravelCam->VirtualCameraBase();
  EXPECT_EQ(v->Follow(), &ball.GetTransform());
  EXPECT_EQ(v->LookAt(), &ball.GetTransform());
  EXPECT_EQ(CameraManager::Instance()->CurrentManagedCamera(), playerCamera->shootTravelCam.Get());
}

TEST_F(PlayerCameraTest, EnabledItStacksTheUiAndShakesOnABlockDisabledItDropsOnlyItsOwnShakeBinding) {
  EXPECT_TRUE(UiStacked());
  EventDispatcher::Dispatch(EGlobal::CameraBlockShake);
  EXPECT_EQ(CameraManager::Shakes().size(), 1u);
  // Somebody else's binding stays: the player camera unbinds only what it bound.
  int othersHeard = 0;
  EventDispatcher::Bind(EGlobal::CameraBlockShake, EventDispatcher::Action([&] { ++othersHeard; }));
  EventDispatcher::Bind(EGlobal::ScorePoint, EventDispatcher::Action([] {}));
  playerCamera->SetEnabled(false);
  // Two actions were bound to this event, the camera's and the one above; disabling takes away the
  // first and leaves the second.
  EXPECT_EQ(EventDispatcher::ActionCount(EGlobal::CameraBlockShake), 1u);
  EXPECT_EQ(EventDispatcher::ActionCount(EGlobal::ScorePoint), 1u);
  EXPECT_FALSE(UiStacked());
  EventDispatcher::Dispatch(EGlobal::CameraBlockShake);
  EXPECT_EQ(othersHeard, 1);
  // No step runs in this test, so the shake from the first dispatch is still listed; a count of 2
  // would mean the disabled camera had answered.
  EXPECT_EQ(CameraManager::Shakes().size(), 1u) << "a disabled camera plays no shake";
  playerCamera->SetEnabled(true);
  EXPECT_EQ(EventDispatcher::ActionCount(EGlobal::CameraBlockShake), 2u);
  EXPECT_EQ(camera->CameraStack().size(), 1u) << "enabled again, the UI camera is stacked once";
}

TEST_F(PlayerCameraTest, WithoutAMainUiCameraTheStackIsLeftAlone) {
  // Disabling first takes the UI camera off the stack; the reset then forgets which one is the
  // main UI camera, so enabling finds nothing to add.
  playerCamera->SetEnabled(false);
  hr::UICamera::ResetStatics();
  playerCamera->SetEnabled(true);
  EXPECT_TRUE(camera->CameraStack().empty());
}

// --- the movement animator ----------------------------------------------------------------------

TEST_F(LevelTest, MovementAnimatorFeedsMoveSpeedFromTheControllerAbove) {
  auto& controller = MakeCharacter();
  hr::GameObject& model = hr::GameObject::Create("Model");
  // The model is parented while inactive, so MovementAnimator already has the controller above it
  // when it wakes.
  model.SetActive(false);
  model.GetTransform().SetParent(&controller.GetTransform(), false);
  auto& anim = model.AddComponent<hr::Animator>(hr::AnimatorController::Character());
  model.AddComponent<MovementAnimator>();
  model.SetActive(true);
  controller.MoveCharacterTo({0, 0, 10});
  // After 20 steps of 0.02 s, 0.4 s in all, the 10-unit walk is still under way; the 60 steps
  // further down bring the total to 1.6 s, by which time it has ended.
  Steps(20);
  EXPECT_GT(anim.GetFloat("moveSpeed"), 0.5f);
  Steps(60);
  EXPECT_FALSE(controller.IsMoving());
  // Exactly 0 is expected: the parameter has to be written again once the walk is over, not left
  // at its last moving value.
  EXPECT_EQ(anim.GetFloat("moveSpeed"), 0.0f);
}

}  // namespace
}  // namespace level_test
