// A small check of the camera toolkit for the demo scene: two managed cameras on the main camera's
// brain; a tap blends to the other camera, the next tap plays a shake, and so on.
// Depends on toolkit/input for taps.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace hr {
class Scene;
}

namespace CorvaneTools::CameraManager {

class ManagedCamera;

class CameraDemo : public hr::Behaviour {
 public:
  float blendDuration = 1.0f;

  void Start() override;
  void OnDestroy() override;
  // What the next tap does: true blends, false shakes.
  bool NextTapBlends() const { return nextBlends_; }
  // The camera the last blend went to (none before the first).
  ManagedCamera* Current() const;

  // Adds the demo object to a scene (the demo scene's loaded hook calls it).
  static CameraDemo& AddTo(hr::Scene& scene);

 private:
  void OnTap();

  hr::Ref<ManagedCamera> a_;
  hr::Ref<ManagedCamera> b_;
  hr::EventToken tapToken_ = 0;
  bool nextBlends_ = true;
  bool subscribed_ = false;
};

}  // namespace CorvaneTools::CameraManager
