/*
 * Answers time queries from the TimeState of the current engine, which is looked up again at each
 * call. DeltaTime and GetTime read the fixed-step values while inFixedStep is set. The setters
 * test their argument first, and a refused value is logged and leaves the state unchanged.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace hr::Time {

static TimeState& T() { return Engine::Current().GetTimeState(); }

float DeltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float UnscaledDeltaTime() { return T().unscaledDeltaTime; }
float FixedDeltaTime() { return T().fixedDeltaTime; }
float GetTime() { return static_cast<float>(T().inFixedStep ? T().fixedTime : T().time); }
float UnscaledTime() { return static_cast<float>(T().unscaledTime); }
float FixedTime() { return static_cast<float>(T().fixedTime); }
double TimeAsDouble() { return T().time; }
double UnscaledTimeAsDouble() { return T().unscaledTime; }
float TimeScale() { return T().timeScale; }
void SetTimeScale(float scale) {
  // Written as a negated test so that NaN, which fails any comparison, is refused too; 0 and 100
  // themselves pass.
  if (!(scale >= 0.0f) || scale > 100.0f) {
    Log::Errorf("Time.timeScale: {} is outside 0..100; unchanged", scale);
    return;
  }
  T().timeScale = scale;
}
void SetFixedDeltaTime(float dt) {
  if (!(dt >= 0.0001f)) {
    Log::Errorf("Time.fixedDeltaTime: {} is too small; unchanged", dt);
    return;
  }
  T().fixedDeltaTime = dt;
}
void SetMaximumDeltaTime(float dt) {
  if (!(dt > 0.0f)) {
    Log::Errorf("Time.maximumDeltaTime: {} must be positive; unchanged", dt);
    return;
  }
  T().maximumDeltaTime = dt;
}
uint64_t FrameCount() { return T().frameCount; }
float RealtimeSinceStartup() { return static_cast<float>(T().unscaledTime); }
bool InFixedTimeStep() { return T().inFixedStep; }

}  // namespace hr::Time
