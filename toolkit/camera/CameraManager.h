// The camera manager: sits on the rendering camera (with the virtual-camera brain), switches the view
// between registered managed cameras with timed blends and calls back when a blend is over, and
// applies the running camera shakes to the rendering camera's view each frame.
// Depends on engine/render (Camera), the virtual-camera system (VcamBridge), toolkit/core (Singleton).
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"
#include "toolkit/camera/Shake.h"
#include "toolkit/camera/Transition.h"
#include "toolkit/camera/VcamBridge.h"
#include "toolkit/core/Singleton.h"

namespace hr {
class Camera;
}

namespace CorvaneTools::CameraManager {

class ManagedCamera;

class CameraManager : public Core::Singleton<CameraManager> {
 public:
  // The manager sits on the level's own camera rig, which every level load brings anew: kept across
  // loads, the first rig would go on drawing the whole scene under the new one and take the shakes.
  using Attr = Core::SingletonAttribute;
  static constexpr Attr singletonAttribute{Attr::DontDestroyOnLoadMode::Disable, Attr::MultipleInstanceMode::Ignore,
                                           Attr::AutoCreateMode::Enable, Attr::DestroyMode::Component};

  using Callback = std::function<void()>;
  using TransitionPtr = std::shared_ptr<::CorvaneTools::CameraManager::Transition>;
  using ShakePtr = std::shared_ptr<Shake>;

  hr::Camera* Camera() const { return camera.Get(); }
  ::CorvaneTools::CameraManager::VirtualCameraBrain* VirtualCameraBrain() const { return virtualCameraBrain.Get(); }
  const TransitionPtr& DefaultTransition() const { return defaultTransition; }
  ::CorvaneTools::CameraManager::ManagedCamera* CurrentManagedCamera() const { return currentManagedCamera.Get(); }
  const std::vector<hr::Ref<::CorvaneTools::CameraManager::ManagedCamera>>& ManagedCamera() const {
    return managedCameras;
  }
  // The transition now playing (a private copy), or none.
  const TransitionPtr& CurrentTransition() const { return currentTransition; }

  // Searched from the last registered to the first; none (logged) when no camera's object has that name.
  ::CorvaneTools::CameraManager::ManagedCamera* GetManagedCamera(std::string_view name) const;
  ::CorvaneTools::CameraManager::ManagedCamera* GetManagedCamera(int index) const;
  void AddManagedCamera(::CorvaneTools::CameraManager::ManagedCamera* camera);
  void RemoveManagedCamera(::CorvaneTools::CameraManager::ManagedCamera* camera);

  // Blends to `camera` with a copy of `transition`; nothing happens when it is already current. A
  // transition still playing is killed without its callback.
  void Transition(::CorvaneTools::CameraManager::ManagedCamera* camera, const TransitionPtr& transition,
                  Callback callback = {});
  void Transition(::CorvaneTools::CameraManager::ManagedCamera* camera, float duration, Callback callback = {});
  void Transition(::CorvaneTools::CameraManager::ManagedCamera* camera, float duration, BlendStyle style,
                  Callback callback = {});
  void Transition(::CorvaneTools::CameraManager::ManagedCamera* camera, float duration, const hr::AnimationCurve& curve,
                  Callback callback = {});

  // Duration = distance from the camera to this manager ÷ speed, at most maxDuration.
  void TransitionBySpeed(::CorvaneTools::CameraManager::ManagedCamera* camera, float speed, Callback callback = {});
  void TransitionBySpeed(::CorvaneTools::CameraManager::ManagedCamera* camera, float speed, float maxDuration,
                         Callback callback = {});
  void TransitionBySpeed(::CorvaneTools::CameraManager::ManagedCamera* camera, float speed, BlendStyle style,
                         Callback callback = {});
  void TransitionBySpeed(::CorvaneTools::CameraManager::ManagedCamera* camera, float speed, float maxDuration,
                         BlendStyle style, Callback callback = {});
  void TransitionBySpeed(::CorvaneTools::CameraManager::ManagedCamera* camera, float speed,
                         const hr::AnimationCurve& curve, Callback callback = {});
  void TransitionBySpeed(::CorvaneTools::CameraManager::ManagedCamera* camera, float speed, float maxDuration,
                         const hr::AnimationCurve& curve, Callback callback = {});
  float DurationFromSpeed(const ::CorvaneTools::CameraManager::ManagedCamera* camera, float speed,
                          float maxDuration) const;
  void UpdateCurrentTransitionDuration(float duration,
                                       ::CorvaneTools::CameraManager::Transition::UpdateDurationTypes type);

  // Shakes: each plays a private copy, returned.
  static ShakePtr ShakePlay(const Shake& shake);
  static ShakePtr ShakePlay(Shake::SmoothTypes smooth, Shake::NoiseTypes noise, hr::Vector3 moveExtent,
                            hr::Vector3 rotateExtent, float speed);
  static ShakePtr ShakePlay(Shake::SmoothTypes smooth, Shake::NoiseTypes noise, hr::Vector3 moveExtent,
                            hr::Vector3 rotateExtent, float speed, float duration);
  static void ShakeStopAll(bool immediate);
  static const std::vector<ShakePtr>& Shakes() { return shakes; }
  // Drops every running shake (a fresh run; tests).
  static void ClearShakes() { shakes.clear(); }

  // The camera step: combines the running shakes newest first into the rendering camera's view and
  // resets the view when a shake ends. Run each frame after the brain has placed the camera.
  void ShakeUpdate();

  void Awake() override;

  TransitionPtr defaultTransition = std::make_shared<::CorvaneTools::CameraManager::Transition>();

 private:
  friend class ::CorvaneTools::CameraManager::Transition;
  hr::Ref<hr::Camera> camera;
  hr::Ref<::CorvaneTools::CameraManager::VirtualCameraBrain> virtualCameraBrain;
  TransitionPtr currentTransition;
  hr::Ref<::CorvaneTools::CameraManager::ManagedCamera> currentManagedCamera;
  std::vector<hr::Ref<::CorvaneTools::CameraManager::ManagedCamera>> managedCameras;
  static inline std::vector<ShakePtr> shakes;
};

}  // namespace CorvaneTools::CameraManager
