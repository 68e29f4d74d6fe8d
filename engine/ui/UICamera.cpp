/*
 * Lets one woken UI camera act as the shared main instance and puts the Camera beside it on other
 * cameras' overlay stacks. Awake claims the shared reference, MainInstance reads it, and both
 * stack calls go through Cam.
 */
#include "engine/ui/UICamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace hr {

namespace {
// Function-local, so it is built at first use, whatever the order of static initialisation.
Ref<UICamera>& MainRef() {
  static Ref<UICamera> main;
  return main;
}
}  // namespace

UICamera* UICamera::MainInstance() { return MainRef().Get(); }

void UICamera::ResetStatics() { MainRef() = Ref<UICamera>(); }

void UICamera::Awake() {
  if (isMainUICamera && !MainRef()) MainRef() = Ref<UICamera>(this);
}

Camera* UICamera::Cam() {
  // Looked up again after the cached camera is destroyed, so a camera added later is found.
  if (!cam_) {
    cam_ = Ref<Camera>(GetGameObject().GetComponent<Camera>());
    if (!cam_ && !looked_) Log::Errorf("UICamera.Cam: no Camera on {}", DebugPath());
    // Limits the error to one log per component, though the lookup itself repeats.
    looked_ = true;
  }
  return cam_.Get();
}

void UICamera::RegisterToCamera(Camera& camera) {
  Camera* cam = Cam();
  if (!cam) return;
  camera.AddToStack(*cam);
}

void UICamera::UnregisterFromCamera(Camera& camera) {
  if (Camera* cam = Cam()) camera.RemoveFromStack(*cam);
}

}  // namespace hr

HR_REFLECT(hr::UICamera) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(isMainUICamera);
}

namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("UICamera", &hr::UICamera::ResetStatics);
}  // namespace
