/*
 * Sets up two managed cameras around the scene's main camera and alternates between blending and
 * shaking on taps. Start puts a brain and a camera manager on the main camera's object, builds
 * both cameras, makes sure a touch handler exists and subscribes to its taps. OnTap then reads and
 * flips nextBlends_. The subscription captures this object, so OnDestroy has to take it back.
 */
#include "toolkit/camera/CameraDemo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "toolkit/camera/CameraManager.h"
#include "toolkit/camera/ManagedCamera.h"
#include "toolkit/input/TouchInputHandler.h"

namespace CorvaneTools::CameraManager {

namespace {
ManagedCamera& MakeManaged(const char* name, const hr::Camera& cam, hr::Vector3 position, hr::Quaternion rotation,
                           bool current) {
  hr::GameObject& go = hr::GameObject::Create(name);
  // Kept inactive until lens and flag are set, so whatever runs on activation finds them filled
  // in.
  go.SetActive(false);
  go.GetTransform().SetPositionAndRotation(position, rotation);
  // The brain writes the lens too: keep the scene camera's, so the first view is unchanged.
  auto& vcam = go.AddComponent<VirtualCamera>();
  vcam.lens.fieldOfView = cam.fieldOfView;
  vcam.lens.nearClipPlane = cam.nearClipPlane;
  vcam.lens.farClipPlane = cam.farClipPlane;
  vcam.lens.orthographicSize = cam.orthographicSize;
  auto& mc = go.AddComponent<ManagedVirtualCamera>();
  mc.setCurrentAtAwake = current;
  go.SetActive(true);
  return mc;
}
}  // namespace

CameraDemo& CameraDemo::AddTo(hr::Scene& scene) {
  return hr::GameObject::Create("CameraDemo", &scene).AddComponent<CameraDemo>();
}

ManagedCamera* CameraDemo::Current() const {
  return CameraManager::HasInstance() ? CameraManager::Instance()->CurrentManagedCamera() : nullptr;
}

void CameraDemo::Start() {
  hr::Camera* cam = hr::Camera::Main();
  if (!cam) {
    hr::Log::Warning("CameraDemo: no main camera; nothing to drive");
    return;
  }
  hr::GameObject& rig = cam->GetGameObject();
  // Components already on the rig are reused, so a scene that brings its own brain or manager
  // doesn't get a second one.
  if (!rig.GetComponent<VirtualCameraBrain>()) rig.AddComponent<VirtualCameraBrain>();
  if (!rig.GetComponent<CameraManager>()) rig.AddComponent<CameraManager>();

  // A: where the main camera stands; B: off to the side, looking at the same point.
  const hr::Transform& t = cam->GetTransform();
  const hr::Vector3 target = t.Position() + t.Forward() * 10.0f;
  // The offset is in world axes. For a camera at the origin facing +Z, the target is (0, 0, 10)
  // and B stands at (7, 4, 4).
  const hr::Vector3 side = target + hr::Vector3(7, 4, -6);
  a_ = &MakeManaged("DemoCameraA", *cam, t.Position(), t.Rotation(), true);
  b_ = &MakeManaged("DemoCameraB", *cam, side, hr::Quat::LookRotation(target - side), false);

  if (!TouchInput::TouchInputHandler::INSTANCE()) {
    hr::GameObject& input = hr::GameObject::Create("TouchInput", GetGameObject().GetScene());
    input.SetActive(false);
    input.AddComponent<TouchInput::TouchInputHandler>().autoEnabledOnStart = true;
    input.SetActive(true);
  }
  tapToken_ =
      TouchInput::TouchInputHandler::TOUCH_MANAGER().OnTap.Add([this](const TouchInput::FingerTouch&) { OnTap(); });
  // Stays false when Start left early for want of a main camera, and OnDestroy then has nothing to
  // remove.
  subscribed_ = true;
}

void CameraDemo::OnDestroy() {
  if (!subscribed_) return;
  if (auto* m = TouchInput::TouchInputHandler::TouchManagerIfMade()) m->OnTap.Remove(tapToken_);
}

void CameraDemo::OnTap() {
  if (nextBlends_) {
    // From A it goes to B; from anything else, including no current camera, it goes to A.
    ManagedCamera* to = Current() == a_.Get() ? b_.Get() : a_.Get();
    // Leaves before the flip below, so the next tap tries to blend again.
    if (!to) return;
    hr::Log::Info(fmt::format("CameraDemo: blend to {}", to->GetGameObject().Name()));
    to->Transition(blendDuration, BlendStyle::EaseInOut,
                   [name = to->GetGameObject().Name()] { hr::Log::Info(fmt::format("CameraDemo: on {}", name)); });
  } else {
    hr::Log::Info("CameraDemo: shake");
    CameraManager::ShakePlay(Shake::SmoothTypes::EaseOut, Shake::NoiseTypes::Perlin, {0.25f, 0.25f, 0}, {1.5f, 1.5f, 3},
                             6, 0.8f);
  }
  nextBlends_ = !nextBlends_;
}

}  // namespace CorvaneTools::CameraManager
