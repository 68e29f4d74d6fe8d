// Scaled and unscaled time of the current engine. Inside FixedUpdate, DeltaTime is the fixed delta.
#pragma once

#include <cstdint>

namespace hr {

struct TimeState {
  double time = 0;          // scaled seconds since start
  double unscaledTime = 0;  // real seconds since start
  double fixedTime = 0;     // scaled time of the last fixed step
  float deltaTime = 0;      // scaled, clamped by maximumDeltaTime
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

namespace Time {
float DeltaTime();
float UnscaledDeltaTime();
float FixedDeltaTime();
float GetTime();
float UnscaledTime();
float FixedTime();
double TimeAsDouble();
double UnscaledTimeAsDouble();
float TimeScale();
void SetTimeScale(float scale);  // negative values are refused (logged)
void SetFixedDeltaTime(float dt);
void SetMaximumDeltaTime(float dt);
uint64_t FrameCount();
float RealtimeSinceStartup();
bool InFixedTimeStep();
}  // namespace Time

}  // namespace hr
