// The camera that draws the UI: a component beside a Camera. The first one woken with isMainUICamera
// set becomes the main instance, which screen-space-camera canvases (menus) are drawn through; other
// cameras take it into their overlay stack to show the UI over their view.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace hr {

class Camera;

class UICamera : public Behaviour {
 public:
  bool isMainUICamera = false;

  // The main UI camera, or null. Held by liveness handle: once it is destroyed (its scene unloaded),
  // the next one to wake with isMainUICamera set takes its place.
  static UICamera* MainInstance();
  // The Camera on this object, looked up on first use and cached; null (logged) when there is none.
  Camera* Cam();
  // Appends this UI camera to the camera's overlay stack unless it is already there.
  void RegisterToCamera(Camera& camera);
  // Takes this UI camera out of the camera's overlay stack.
  void UnregisterFromCamera(Camera& camera);

  void Awake() override;

  // Forgets the main instance (tests, between engines).
  static void ResetStatics();

 private:
  Ref<Camera> cam_;
  bool looked_ = false;
};

}  // namespace hr
