/*
 * Carries touches and level events to the player's parts. Player keeps FirstInput off until the
 * ReadyToPlay event; the first touch off the UI then executes StartPlayingCommand, and the
 * StartPlaying and EndLevel events move the state on. ShootInput filters touches and passes them
 * on through static events, which outlive its instances and are therefore cleared on process
 * reset. PlayerCamera switches between the managed cameras and logs an unset one instead of
 * dereferencing it.
 */
#include "game/level/Player.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/SharedRecord.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "engine/vcam/VirtualCamera.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/level/Path.h"
#include "game/level/Shooter.h"
#include "game/level/StartPlayingCommand.h"
#include "toolkit/camera/CameraManager.h"
#include "toolkit/camera/ManagedCamera.h"
#include "toolkit/camera/Shake.h"
#include "toolkit/input/TouchInputHandler.h"

using CorvaneTools::TouchInput::FingerTouch;
using CorvaneTools::TouchInput::TouchInputHandler;
using CorvaneTools::TouchInput::TouchManager;

namespace Game::Input {

namespace {
// Guards the bitset index: ids 0 to 63 have a slot. For other ids OnUp has no mark to read and
// goes by where the finger lifts.
bool FingerSlot(int id) { return id >= 0 && id < Game::Input::ShootInput::kFingerSlots; }
}  // namespace

void ShootInput::OnDown(const FingerTouch& finger) {
  ++touchDowns_;
  // Written on each touch-down, true or false, so a reused finger id cannot inherit the mark of an
  // earlier touch.
  if (FingerSlot(finger.id)) onField_[static_cast<size_t>(finger.id)] = !finger.isOverUI;
  if (finger.isOverUI) return;
  OnDownEvent.Invoke();
}

void ShootInput::OnHeld(const FingerTouch&) { OnHeldEvent.Invoke(); }

void ShootInput::OnUp(const FingerTouch& finger) {
  bool onField = false;
  // The mark is read and cleared together, as it is good for one release. Only a lift over UI
  // without a mark is dropped below.
  if (FingerSlot(finger.id)) {
    onField = onField_[static_cast<size_t>(finger.id)];
    onField_[static_cast<size_t>(finger.id)] = false;
  }
  if (finger.isOverUI && !onField) return;
  OnUpEvent.Invoke();
}

void ShootInput::OnDisable() {
  // A release may go unseen while the component is off; without this its mark would still be set
  // for a later lift of the same finger id.
  onField_.reset();
  BaseTouchInput::OnDisable();
}

void ShootInput::ResetStatics() {
  OnDownEvent.Clear();
  OnUpEvent.Clear();
  OnHeldEvent.Clear();
  touchDowns_ = 0;
}

}  // namespace Game::Input

void FirstInput::OnEnable() { TouchInputHandler::TOUCH_MANAGER().OnTouchDown.Add(this, &FirstInput::OnTouchDown); }

void FirstInput::OnDisable() {
  // This lookup can give null, unlike the one in OnEnable: without a manager there is nothing to
  // unsubscribe from.
  if (TouchManager* m = TouchInputHandler::TouchManagerIfMade()) m->OnTouchDown.Remove(this, &FirstInput::OnTouchDown);
}

void FirstInput::OnTouchDown(const FingerTouch& finger) {
  if (isFirstDone || finger.isOverUI) return;
  // Set before the command runs, so a touch handled during the command or its listeners cannot
  // start play twice. Nothing here sets it back, so enabling the component again does not rearm
  // it.
  isFirstDone = true;
  StartPlayingCommand().Execute();
  OnFirstInput.Invoke();
}

hr::Camera* PlayerCamera::cam() const { return GetComponent<hr::Camera>(); }

// The UI registration needs both a UI camera and a camera on this object; the shake is bound
// either way.
void PlayerCamera::OnEnable() {
  if (hr::UICamera* ui = hr::UICamera::MainInstance())
    if (hr::Camera* c = cam()) ui->RegisterToCamera(*c);
  EventDispatcher::Bind(EGlobal::CameraBlockShake, EventDispatcher::Action(this, &PlayerCamera::PlayBlockShake));
}

void PlayerCamera::OnDisable() {
  if (hr::UICamera* ui = hr::UICamera::MainInstance())
    if (hr::Camera* c = cam()) ui->UnregisterFromCamera(*c);
  // Only this camera's binding: another listener of the block shake stays bound.
  EventDispatcher::UnBind(EGlobal::CameraBlockShake, EventDispatcher::Action(this, &PlayerCamera::PlayBlockShake));
}

void PlayerCamera::PlayBlockShake() {
  if (!blockShake) {
    hr::Log::Warningf("PlayerCamera: no blockShake set on {}", DebugPath());
    return;
  }
  CorvaneTools::CameraManager::CameraManager::ShakePlay(*blockShake);
}

// Shared gate of the camera switches: the field name goes into the log, and on null the callers
// return without touching the current camera.
PlayerCamera::ManagedCamera* PlayerCamera::Checked(const hr::Ref<ManagedCamera>& camera, const char* field) const {
  if (ManagedCamera* c = camera.Get()) return c;
  hr::Log::Errorf("PlayerCamera: {} is not set on {}", field, DebugPath());
  return nullptr;
}

void PlayerCamera::ChangeToDefautCamera() {
  if (ManagedCamera* c = Checked(defautCam, "defautCam")) c->Transition();
}

void PlayerCamera::ChangeToMinigameCamera(float duration) {
  ManagedCamera* c = Checked(minigameCam, "minigameCam");
  if (!c) return;
  // Only a negative value selects the camera's own transition; 0 is passed on as a real duration.
  if (duration < 0)
    c->Transition();
  else
    c->Transition(duration);
}

void PlayerCamera::ChangeToShootTravelCamera(hr::Component* ball) {
  ManagedCamera* c = Checked(shootTravelCam, "shootTravelCam");
  if (!c) return;
  // Targets are set before the transition, so the camera already has its ball when it takes over.
  // This also replaces the hold point left by HoldShootTravelCamera; a null ball clears both
  // targets.
  if (auto* v = c->VirtualCameraBase()) {
    hr::Transform* target = ball ? &ball->GetTransform() : nullptr;
    v->SetLookAt(target);
    v->SetFollow(target);
  }
  c->Transition();
}

// Changes only the travel camera's targets and starts no transition, so it is meant for when that
// camera is already in use.
void PlayerCamera::HoldShootTravelCamera(hr::Transform* target) {
  ManagedCamera* c = Checked(shootTravelCam, "shootTravelCam");
  if (!c) return;
  auto* v = c->VirtualCameraBase();
  if (!v) return;
  // The travel camera is a child of this rig, which the brain moves to it: with nothing to follow it
  // would drift with its parent. It follows a point that stands still where the camera is now.
  hr::GameObject* hold = hold_.Get();
  // Created on first use and moved for later holds; created again if hold_ no longer yields an
  // object.
  if (!hold) {
    hold = &hr::GameObject::Create("ShootTravelHold", GetGameObject().GetScene());
    hold_ = hold;
  }
  const auto* plain = dynamic_cast<const hr::VirtualCamera*>(v);
  const hr::Vector3 offset = plain ? plain->followOffset : hr::Vector3(0.0f);
  // The offset is subtracted so that adding it to the point gives the camera's present position: a
  // camera at height 5 with an offset of 3 gets a point at height 2. Other camera types count as
  // having no offset, which puts the point on the camera itself.
  hold->GetTransform().SetPositionAndRotation(v->GetTransform().Position() - offset, hr::Quaternion(1, 0, 0, 0));
  v->SetFollow(&hold->GetTransform());
  v->SetLookAt(target);
}

const char* ToString(Player::PlayerState state) {
  switch (state) {
    case Player::PlayerState::None:
      return "None";
    case Player::PlayerState::Ready:
      return "Ready";
    case Player::PlayerState::Playing:
      return "Playing";
    case Player::PlayerState::Ended:
      return "Ended";
  }
  // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
  // about a newly added state.
  return "?";
}

void Player::Awake() {
  Singleton::Awake();
  // Held off until Ready, so touches made while the level is being set up do not start play.
  if (FirstInput* f = firstInput.Get())
    f->SetEnabled(false);
  else
    hr::Log::Errorf("Player: firstInput is not set on {}", DebugPath());
}

// A disabled player misses these events and keeps its last state. OnDisable has to pass the same
// object and method pairs to undo the bindings.
void Player::OnEnable() {
  EventDispatcher::Bind(EGlobal::ReadyToPlay, EventDispatcher::Action(this, &Player::Ready));
  EventDispatcher::Bind(EGlobal::StartPlaying, EventDispatcher::Action(this, &Player::StartPlaying));
  EventDispatcher::Bind(EGlobal::EndLevel, EventDispatcher::Action(this, &Player::StopPlaying));
}

void Player::OnDisable() {
  EventDispatcher::UnBind(EGlobal::ReadyToPlay, EventDispatcher::Action(this, &Player::Ready));
  EventDispatcher::UnBind(EGlobal::StartPlaying, EventDispatcher::Action(this, &Player::StartPlaying));
  EventDispatcher::UnBind(EGlobal::EndLevel, EventDispatcher::Action(this, &Player::StopPlaying));
}

void Player::Ready() {
  if (FirstInput* f = firstInput.Get()) f->SetEnabled(true);
  state_ = PlayerState::Ready;
}

// The previous state is not checked here or in the other two steps, so Ready, Playing, Ended
// follow purely from the order of the events.
void Player::StartPlaying() { state_ = PlayerState::Playing; }
void Player::StopPlaying() { state_ = PlayerState::Ended; }

// The initialiser runs for its side effect, the registration; the variable itself is not read.
[[maybe_unused]] static const bool kPlayerStates =
    hr::reflect::RegisterEnum<Player::PlayerState>("Player.PlayerState", {{"None", Player::PlayerState::None},
                                                                          {"Ready", Player::PlayerState::Ready},
                                                                          {"Playing", Player::PlayerState::Playing},
                                                                          {"Ended", Player::PlayerState::Ended}});

HR_REFLECT(Game::Input::ShootInput) { HR_BASE(hr::Behaviour); }
HR_REFLECT(FirstInput) { HR_BASE(hr::Behaviour); }
HR_REFLECT(PlayerAvatar) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(shooter);
  HR_FIELD(traveler);
}
HR_REFLECT(PlayerCamera) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(blockShake);
  HR_FIELD(defautCam);
  HR_FIELD(minigameCam);
  HR_FIELD(shootTravelCam);
  HR_METHOD(ChangeToDefautCamera);
  HR_METHOD(ChangeToMinigameCamera, "duration");
}
HR_REFLECT(Player) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(avatar);
  HR_FIELD(firstInput);
  HR_FIELD(shootInput);
  HR_FIELD(cam);
}

namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("ShootInput and FirstInput", [] {
  Game::Input::ShootInput::ResetStatics();
  FirstInput::OnFirstInput.Clear();
});
}  // namespace
