// A self-installing game clock with its own time scale, layered over the engine's frame loop. It raises
// per-frame, per-physics-step, late-frame and 30-per-second callbacks carrying a delta already
// multiplied by its scale; it can be paused without stopping the engine, and its scale can be set for
// a while or animated. All state is static; the component lives on "[TimeMachine]".
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"

namespace TimeMachine {

class TimeMachine : public hr::Behaviour {
 public:
  // Creates "[TimeMachine]" (kept across scene loads) and resets the clock. Logs an error when one
  // already exists (installed, or placed in a loaded scene), and installs anyway.
  static void Install();
  // Installs once, right after the engine's first scene load completes.
  static void InstallAfterFirstSceneLoad(hr::Engine& engine);

  static TimeMachine* Instance() { return instance_.Get(); }
  static double Time() { return time_; }
  static float DeltaTime() { return deltaTime_; }
  static float UnscaledDeltaTime() { return unscaledDeltaTime_; }
  static float FixedDeltaTime() { return fixedDeltaTime_; }
  static bool Enabled() { return enabled_; }
  static float TimeScale() { return timeScale_; }
  // Negative values are stored as 0.
  static void SetTimeScale(float value) { timeScale_ = value < 0 ? 0 : value; }
  static void Pause() { enabled_ = false; }
  static void Resume() { enabled_ = true; }

  // Sets the scale now and back to 1 after `duration` real seconds; replaces a running scale routine.
  static void ScaleTimeForXThenUnscale(float value, float duration);
  // Animates the scale from `from` (-1: the current scale) to `to` over `duration` unscaled seconds.
  static void AnimTimeScale(float duration, float to, float from = -1);

  static inline hr::Event<float> OnUpdate;
  static inline hr::Event<float> OnUpdate30fps;
  static inline hr::Event<float> OnLateUpdate;
  static inline hr::Event<float> OnFixedUpdate;

  // Forgets the instance, the clock and the subscribers (a new engine starts from scratch).
  static void ResetStatics();

  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  hr::Routine Loop30fps();
  hr::Routine Unscale(float duration);
  hr::Routine Animate(float duration, float to, float from);
  static void StopScaleRoutine();

  static inline hr::Ref<TimeMachine> instance_;
  static inline double time_ = 0;
  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline float fixedDeltaTime_ = 0;
  static inline bool enabled_ = true;
  static inline float timeScale_ = 1;
  static inline hr::Coroutine loop_;
  static inline hr::Coroutine scaleRoutine_;
};

}  // namespace TimeMachine
