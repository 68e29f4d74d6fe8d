// Particle systems: burst and rate emitters, lifetime, speed, size and colour over life, gravity.
// Deterministic: every random draw comes from the global seeded generator, in emission order.
// Simulated in Update with the scaled frame time (unscaled when useUnscaledTime).
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace hr {

struct MinMax {
  float min = 1;
  float max = 1;
  MinMax() = default;
  MinMax(float v) : min(v), max(v) {}  // NOLINT: a constant reads like a number
  MinMax(float lo, float hi) : min(lo), max(hi) {}
};

class ParticleSystem : public Renderer {
 public:
  enum class SimulationSpace { Local, World };
  enum class ShapeType { Point, Sphere, Cone };  // a cone opens along the object's up axis
  enum class StopBehavior { StopEmitting, StopEmittingAndClear };

  struct Burst {
    float time = 0;
    int count = 10;
  };
  struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    Color startColor;
  };

  ParticleSystem();

  // Main.
  float duration = 1.0f;
  bool looping = false;
  bool playOnAwake = false;
  MinMax startLifetime{1.0f};
  MinMax startSpeed{3.0f};
  MinMax startSize{0.2f};
  Color startColor = Color::white();
  float gravityModifier = 0;
  int maxParticles = 500;
  SimulationSpace simulationSpace = SimulationSpace::World;
  bool useUnscaledTime = false;
  // Emission.
  float rateOverTime = 0;
  std::vector<Burst> bursts;
  // Shape.
  ShapeType shape = ShapeType::Sphere;
  float shapeRadius = 0.1f;
  float coneAngle = 25;  // degrees
  // Over the lifetime: size multiplier and colour (times startColor), from birth to death.
  float sizeOverLifetimeStart = 1;
  float sizeOverLifetimeEnd = 1;
  Color colorOverLifetimeStart = Color::white();
  Color colorOverLifetimeEnd = Color::white();

  // Plays this system and, by default, every particle system below it.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  // Emits count particles at once.
  void Emit(int count);
  // Advances by dt seconds (as Update does).
  void Simulate(float dt);

  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return playing_ && emitting_; }
  // Playing or with live particles (this one, or with children any below it).
  bool IsAlive(bool withChildren = true) const;
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }
  float SystemTime() const { return time_; }

  // Size and colour of a particle now.
  float CurrentSize(const Particle& p) const;
  Color CurrentColor(const Particle& p) const;

  void OnEnable() override;
  // Deactivating (a pooled effect going back to its pool) stops and clears it, so the next Play
  // starts fresh where the object is then.
  void OnDisable() override;
  void Update() override;

 private:
  template <class F>
  void ForSelfAndChildren(bool withChildren, F&& f);
  void EmitOne();
  void EmitUntil(float from, float to);

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float rateCarry_ = 0;
};

}  // namespace hr
