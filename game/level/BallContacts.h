// What a ball in flight and the shooter reach on other objects. The level's defenders, blockers and
// jumpers derive from these, so the ball and the shooter do not depend on their code.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"

namespace hr {
class Collider;
}
class Ball;

// A defender: jumps when a ball in flight enters its zone (a jump already running is not extended).
class DefenderBase : public hr::Behaviour {
 public:
  virtual void Jump() = 0;
};

// A blocker: the ball's flight has just ended as blocked on `collider`; pushes the ball away.
class BlockerBase : public hr::Behaviour {
 public:
  virtual void Block(Ball& ball, hr::Collider& collider) = 0;
  // Whether a ball touching it now is blocked (a defender lying on the ground blocks nothing).
  virtual bool Blocks() const { return true; }
};

// A jump of a character; atEnd (when given) runs `delay` seconds of real time later.
class JumperBase : public hr::Behaviour {
 public:
  virtual void Jump(float delay, std::function<void()> atEnd) = 0;
};
