// The scene component that owns the shared touch manager, switches input on and off (at once or
// after a delay) and steps the manager once per frame while input is on. The newest handler wins.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "toolkit/input/TouchManager.h"
#include "toolkit/input/TouchManagerSettings.h"

namespace CorvaneTools::TouchInput {

class TouchInputHandler : public hr::Behaviour {
 public:
  enum class CursorMode { NAV3D = 0, MENU = 1 };

  // The live handler (none before the first one awakes or after it is destroyed).
  static TouchInputHandler* INSTANCE() { return instance_.Get(); }
  // The shared manager, made on first use from the live handler's settings and kept for the run.
  // Read before any handler exists, it is made with default settings (logged) and takes the settings
  // of the first handler that awakes.
  static TouchManager& TOUCH_MANAGER();
  // The shared manager when it exists, without making one.
  static TouchManager* TouchManagerIfMade() { return manager_.get(); }
  static inline bool USE_CURSOR_MODE = false;
  // Whether the system cursor is locked by SetCursorMode(NAV3D).
  static bool CursorLocked() { return cursorLocked_; }
  // Drops the shared manager and the live handler (a fresh run; tests).
  static void ResetShared();

  bool IsInputActive() const { return isInputActive_; }
  // Stops a pending delayed activation, then switches input on or off.
  void SetActive(bool value);
  // Replaces any pending delayed activation with one that calls SetActive(value) after `delay`
  // scaled seconds.
  void SetActiveWithDelay(bool value, float delay);
  bool HasPendingActivation() const { return pending_.IsRunning(); }
  virtual void Initialise() { SetActive(true); }
  virtual void ResetControls() {}
  bool PlayerControllerReady() const { return true; }
  static void SetCursorMode(CursorMode mode);

  std::shared_ptr<TouchManagerSettings> Settings = std::make_shared<TouchManagerSettings>();
  bool autoEnabledOnStart = false;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StopPending();

  static inline hr::Ref<TouchInputHandler> instance_;
  static inline std::unique_ptr<TouchManager> manager_;
  static inline bool cursorLocked_ = false;
  bool isInputActive_ = false;
  hr::Coroutine pending_;
};

}  // namespace CorvaneTools::TouchInput
