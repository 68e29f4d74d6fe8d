// A component that calls ExecuteUpdate(dt) at its own frequency, on scaled game time.
#pragma once

#include "engine/core/Behaviour.h"

namespace hr {

class CustomLooper : public Behaviour {
 public:
  bool autoStartLoop = false;
  float updateFrequency = 30;

  // Stops a loop already running here and starts a new one.
  void BeginLoop();
  void EndLoop();
  bool IsLooping() const { return loop_.IsRunning(); }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual void ExecuteUpdate(float /*dt*/) {}

 private:
  Routine Loop();
  Coroutine loop_;
};

}  // namespace hr
