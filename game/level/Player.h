// What belongs to the player in a level: the character (PlayerAvatar), the first touch that starts
// play (FirstInput), the touch input that fires shots (Game::Input::ShootInput) and the camera rig
// (PlayerCamera). The player follows the level's steps through global events.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "toolkit/core/Singleton.h"
#include "toolkit/input/BaseTouchInput.h"

namespace hr {
class Camera;
}
namespace CorvaneTools::CameraManager {
class ManagedCamera;
class Shake;
}  // namespace CorvaneTools::CameraManager

class Shooter;
namespace Game {
class PathTraveler;
}

namespace Game::Input {

// Shots come from touch-downs; the money-shot round also aims with held and up. The callbacks are
// shared by every instance. A touch that went down over a UI element is not a shot; one that went
// down on the play field is released wherever it lifts: a screen's transition that raises the menus'
// input blocker under the finger (the hint hiding at the first touch of the money-shot round) must
// not swallow the release that fires the round's shot.
class ShootInput : public CorvaneTools::TouchInput::BaseTouchInput {
 public:
  using FingerTouch = CorvaneTools::TouchInput::FingerTouch;

  void OnDown(const FingerTouch& finger) override;
  void OnHeld(const FingerTouch& finger) override;
  void OnUp(const FingerTouch& finger) override;
  void OnTap(const FingerTouch&) override {}
  void OnSwipe(const CorvaneTools::TouchInput::SwipeInfo&) override {}
  void OnDisable() override;

  static inline hr::Event<> OnDownEvent;
  static inline hr::Event<> OnUpEvent;
  static inline hr::Event<> OnHeldEvent;
  // Touch-downs seen so far, over UI or not: tells a finger still held from a new touch.
  static uint64_t TouchDowns() { return touchDowns_; }
  static constexpr int kFingerSlots = 64;  // finger ids tracked for their touch-down
  // Drops the subscribers (a fresh run; tests).
  static void ResetStatics();

 private:
  static inline uint64_t touchDowns_ = 0;
  std::bitset<kFingerSlots> onField_;  // fingers whose touch-down was taken as a shot
};

}  // namespace Game::Input

// Turns the first touch of a level that is not over UI into the start of play.
class FirstInput : public hr::Behaviour {
 public:
  bool IsFirstDone() const { return isFirstDone; }
  static inline hr::Event<> OnFirstInput;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTouchDown(const CorvaneTools::TouchInput::FingerTouch& finger);
  bool isFirstDone = false;
};

class PlayerAvatar : public hr::Behaviour {
 public:
  ::Shooter* Shooter() const { return shooter.Get(); }
  Game::PathTraveler* Traveler() const { return traveler.Get(); }

  hr::Ref<::Shooter> shooter;
  hr::Ref<Game::PathTraveler> traveler;
};

class PlayerCamera : public hr::Behaviour {
 public:
  using ManagedCamera = CorvaneTools::CameraManager::ManagedCamera;

  void ChangeToDefautCamera();
  // A negative duration uses the default transition.
  void ChangeToMinigameCamera(float duration);
  // Follows and looks at the ball (a ball component, or any component on the ball's object).
  void ChangeToShootTravelCamera(hr::Component* ball);
  // The shot-travel camera stops following and stays where it is, looking at `target` (the basket).
  void HoldShootTravelCamera(hr::Transform* target);
  // The camera on this object, or null.
  hr::Camera* cam() const;

  std::shared_ptr<CorvaneTools::CameraManager::Shake> blockShake;
  hr::Ref<ManagedCamera> defautCam;
  hr::Ref<ManagedCamera> minigameCam;
  hr::Ref<ManagedCamera> shootTravelCam;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void PlayBlockShake();
  hr::Ref<hr::GameObject> hold_;  // the still point the held shot-travel camera follows
  ManagedCamera* Checked(const hr::Ref<ManagedCamera>& camera, const char* field) const;
};

class Player : public CorvaneTools::Core::Singleton<Player> {
 public:
  using Attr = CorvaneTools::Core::SingletonAttribute;
  static constexpr Attr singletonAttribute{Attr::DontDestroyOnLoadMode::Disable, Attr::MultipleInstanceMode::Ignore,
                                           Attr::AutoCreateMode::Disable, Attr::DestroyMode::GameObject};

  enum class PlayerState : int32_t { None = 0, Ready = 1, Playing = 2, Ended = 3 };

  PlayerState State() const { return state_; }
  PlayerAvatar* Avatar() const { return avatar.Get(); }
  Game::Input::ShootInput* ShootInput() const { return shootInput.Get(); }
  PlayerCamera* Cam() const { return cam.Get(); }

  void Ready();
  void StartPlaying();
  void StopPlaying();

  hr::Ref<PlayerAvatar> avatar;
  hr::Ref<FirstInput> firstInput;
  hr::Ref<Game::Input::ShootInput> shootInput;
  hr::Ref<PlayerCamera> cam;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  PlayerState state_ = PlayerState::None;
};

const char* ToString(Player::PlayerState state);
