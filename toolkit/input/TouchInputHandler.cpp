/*
 * Ties the shared touch manager to the scene: Awake makes the newest handler the live one, Update
 * steps the manager while input is on, and the manager itself is made lazily by TOUCH_MANAGER. The
 * manager, the live handler and the cursor lock are static and outlast a single component, while
 * the on/off switch and the pending delay belong to each handler.
 */
#include "toolkit/input/TouchInputHandler.h"

#include "engine/core/Delayer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/SharedRecord.h"

namespace CorvaneTools::TouchInput {

TouchManager& TouchInputHandler::TOUCH_MANAGER() {
  if (!manager_) {
    if (TouchInputHandler* h = instance_.Get()) {
      manager_ = std::make_unique<TouchManager>(h->Settings);
    } else {
      hr::Log::Error(
          "TouchInputHandler: TOUCH_MANAGER read before any TouchInputHandler awoke; it starts with default "
          "settings until one does");
      manager_ = std::make_unique<TouchManager>(nullptr);
    }
  }
  return *manager_;
}

void TouchInputHandler::ResetShared() {
  manager_.reset();
  instance_.Reset();
  cursorLocked_ = false;
}

void TouchInputHandler::Awake() {
  if (TouchInputHandler* older = instance_.Get(); older && older != this) {
    hr::Destroy(older->GetGameObject());
  }
  instance_ = this;
  // Has an effect only when the manager was made on fallback settings; otherwise it keeps the
  // settings it already has.
  if (manager_) manager_->AdoptSettings(Settings);
  if (autoEnabledOnStart) SetActive(true);
}

void TouchInputHandler::OnDestroy() {
  // A replaced handler is destroyed after its successor has taken instance_, so it must not clear
  // a reference that is no longer its own.
  if (instance_.Get() == this) instance_.Reset();
}

void TouchInputHandler::Update() {
  // An older handler stays live until the end of the frame it was replaced in; only the newest steps.
  if (!isInputActive_ || instance_.Get() != this) return;
  TOUCH_MANAGER().UpdateTouch();
}

void TouchInputHandler::StopPending() {
  if (pending_) StopCoroutine(pending_);
  pending_ = {};
}

void TouchInputHandler::SetActive(bool value) {
  StopPending();
  isInputActive_ = value;
}

void TouchInputHandler::SetActiveWithDelay(bool value, float delay) {
  StopPending();
  pending_ = hr::Delayer::Delay(*this, delay, [this, value] {
    // Forgotten before SetActive runs, since SetActive calls StopPending, which would otherwise
    // stop the very coroutine that is executing this callback.
    pending_ = {};
    SetActive(value);
  });
}

void TouchInputHandler::SetCursorMode(CursorMode mode) {
  // With USE_CURSOR_MODE off the lock keeps its current value, whatever mode is asked for.
  if (!USE_CURSOR_MODE) return;
  cursorLocked_ = mode == CursorMode::NAV3D;
}

}  // namespace CorvaneTools::TouchInput

// The settings record is written in place in content files; copies share it with the original.
HR_REFLECT(CorvaneTools::TouchInput::TouchInputHandler) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(Settings);
  HR_FIELD(autoEnabledOnStart);
}

namespace {
[[maybe_unused]] const bool kProcessReset =
    hr::OnProcessReset("TouchInputHandler", &CorvaneTools::TouchInput::TouchInputHandler::ResetShared);
}  // namespace
