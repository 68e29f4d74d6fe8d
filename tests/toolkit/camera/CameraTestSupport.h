// Shared fixture for the camera tests: a rendering camera carrying the brain and the camera
// manager, and managed virtual cameras made on demand.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "tests/common/TestEngine.h"
#include "toolkit/camera/CameraManager.h"
#include "toolkit/camera/ManagedCamera.h"

namespace CorvaneTools::CameraManager::test {

class CameraTest : public hr::test::EngineTest {
 protected:
  CameraTest() {
    rig = &hr::GameObject::Create("Main Camera");
    rig->SetActive(false);
    camera = &rig->AddComponent<hr::Camera>();
    brain = &rig->AddComponent<VirtualCameraBrain>();
    manager = &rig->AddComponent<CameraManager>();
    rig->SetActive(true);
  }

  ManagedVirtualCamera& MakeCamera(const std::string& name, hr::Vector3 position = hr::Vector3(0)) {
    auto& go = hr::GameObject::Create(name);
    go.SetActive(false);
    go.GetTransform().SetPosition(position);
    go.AddComponent<VirtualCamera>();
    auto& mc = go.AddComponent<ManagedVirtualCamera>();
    go.SetActive(true);
    return mc;
  }

  hr::GameObject* rig = nullptr;
  hr::Camera* camera = nullptr;
  VirtualCameraBrain* brain = nullptr;
  CameraManager* manager = nullptr;
};

}  // namespace CorvaneTools::CameraManager::test
