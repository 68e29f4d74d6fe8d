// Relays the visibility of the renderer on its object: BecameVisible when any camera starts to see
// it, BecameInvisible when none does any more. Checked each frame against the cameras' last pose
// (what was drawn last frame).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/EventList.h"

namespace CorvaneTools::Core::Helpers {

class VisibleTrigger : public hr::Behaviour {
 public:
  hr::EventList BecameVisible;
  hr::EventList BecameInvisible;

  bool IsVisible() const { return visible_; }
  void Update() override;

 private:
  bool visible_ = false;
};

}  // namespace CorvaneTools::Core::Helpers
