/*
 * Emits, moves and expires particles. Update hands the frame time to Simulate, which ages and
 * moves the existing particles, removes expired ones, and then emits by rate and by bursts for the
 * same slice of time. Play resets the clock that bursts are timed against. When a run that does
 * not loop reaches its end, emission stops first and playing_ drops once the last particle is
 * gone.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"

namespace hr {

namespace {
float Draw(const MinMax& r) { return r.min == r.max ? r.min : Random::Range(r.min, r.max); }
constexpr float kGravity = 9.81f;
}  // namespace

ParticleSystem::ParticleSystem() { castShadows = false; }

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  // Collected first: a callee may not change the hierarchy under the walk.
  for (ParticleSystem* ps : GetGameObject().GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
    // A system that is still emitting is not restarted, but one that is just waiting for its last
    // particles is.
    if (ps.playing_ && ps.emitting_) return;
    ps.playing_ = ps.emitting_ = true;
    ps.time_ = 0;
    ps.rateCarry_ = 0;
    // EmitUntil leaves out its lower bound, so bursts at time 0 would be missed in the first step
    // if they were not fired here.
    for (const Burst& b : ps.bursts)
      if (b.time <= 0) ps.Emit(b.count);
  });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
  ForSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) {
    // Particles that are not cleared keep moving and ageing, since Simulate does that whatever
    // these flags say.
    ps.playing_ = ps.emitting_ = false;
    if (behavior == StopBehavior::StopEmittingAndClear) ps.particles_.clear();
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (!withChildren) return playing_ || !particles_.empty();
  for (ParticleSystem* ps : GetGameObject().GetComponentsInChildren<ParticleSystem>(true))
    if (ps->playing_ || !ps->particles_.empty()) return true;
  return false;
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // Particles over the limit are dropped, not queued for later.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  // The minimum keeps the age / lifetime division in CurrentSize and CurrentColor away from zero.
  p.lifetime = std::max(1e-3f, Draw(startLifetime));
  const float speed = Draw(startSpeed);
  p.startSize = Draw(startSize);
  p.startColor = startColor;
  Vector3 pos(0), dir(0, 1, 0);
  switch (shape) {
    case ShapeType::Point:
      dir = Random::onUnitSphere();
      break;
    case ShapeType::Sphere: {
      pos = Random::insideUnitSphere() * shapeRadius;
      // Flies outwards from the centre through its start position; at the centre itself there is
      // no such direction, so a random one is used.
      dir = V3::SqrMagnitude(pos) > 1e-12f ? V3::Normalized(pos) : Random::onUnitSphere();
      break;
    }
    case ShapeType::Cone: {
      const float angle = Random::Range(0.0f, coneAngle) * Mathf::Deg2Rad;
      const float azimuth = Random::Range(0.0f, 2 * Mathf::PI);
      // The angle is measured from +y, so a coneAngle of 0 sends everything straight up.
      dir = Vector3(std::sin(angle) * std::cos(azimuth), std::cos(angle), std::sin(angle) * std::sin(azimuth));
      const Vector2 d = Random::insideUnitCircle() * shapeRadius;
      pos = Vector3(d.x, 0, d.y);
      break;
    }
  }
  p.velocity = dir * speed;
  p.position = pos;
  // Converted once, at birth; Simulate does not look at the transform again.
  if (simulationSpace == SimulationSpace::World) {
    const Transform& t = GetTransform();
    p.position = t.TransformPoint(pos);
    p.velocity = t.TransformDirection(dir) * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::EmitUntil(float from, float to) {
  for (const Burst& b : bursts)
    if (b.time > from && b.time <= to) Emit(b.count);
}

void ParticleSystem::Simulate(float dt) {
  // Written this way round so that NaN is turned away as well as zero and negative steps.
  if (!(dt > 0)) return;
  // Age and move what is there first, so new particles start fresh.
  const Vector3 g(0, -kGravity * gravityModifier, 0);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (playing_ && emitting_) {
    // Fractions carry over between steps: at rate 10 and dt 0.016 each step adds 0.16, so the
    // seventh reaches 1.12, emits one and keeps 0.12.
    rateCarry_ += rateOverTime * dt;
    const int n = static_cast<int>(std::floor(rateCarry_));
    rateCarry_ -= static_cast<float>(n);
    Emit(n);
    const float cycle = std::max(duration, 1e-3f);
    float t = time_ + dt;
    if (t < cycle) {
      EmitUntil(time_, t);
    } else if (looping) {
      EmitUntil(time_, cycle);
      // With a duration of 1, a step of 0.1 from 0.95 fires the bursts up to 1, wraps to 0.05,
      // then fires those from 0 to 0.05, with 0 included.
      t = std::fmod(t, cycle);
      for (const Burst& b : bursts)
        if (b.time <= t) Emit(b.count);
    } else {
      EmitUntil(time_, cycle);
      t = cycle;
      emitting_ = false;
    }
    time_ = t;
  }
  // Waits for the last particle, so IsAlive stays true while a finished run fades out.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  const float t = Mathf::Clamp01(p.age / p.lifetime);
  return p.startSize * Mathf::Lerp(sizeOverLifetimeStart, sizeOverLifetimeEnd, t);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  const float t = Mathf::Clamp01(p.age / p.lifetime);
  return p.startColor * Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, t);
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  // Starts this system alone; a child system decides by its own playOnAwake.
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  // If the flags stayed set, Play would return early on the next enable and skip the bursts at
  // time 0.
  playing_ = emitting_ = false;
  particles_.clear();
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

}  // namespace hr
