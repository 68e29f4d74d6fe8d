// A self-creating singleton that raises its callbacks every frame, every physics step and after every
// frame, for state machines that are plain objects and have no frame callbacks of their own.
#pragma once

#include "engine/core/Event.h"
#include "toolkit/core/SingletonAutoInitialize.h"

namespace CorvaneTools::Core::DesignPatterns::Helpers {

class StateMachineUpdater : public SingletonAutoInitialize<StateMachineUpdater> {
 public:
  hr::Event<> OnUpdate;
  hr::Event<> OnFixedUpdate;
  hr::Event<> OnLateUpdate;

  void Update() override { OnUpdate.Invoke(); }
  void FixedUpdate() override { OnFixedUpdate.Invoke(); }
  void LateUpdate() override { OnLateUpdate.Invoke(); }

  // Defined beside the type registration, so linking the class links its registration too.
  ~StateMachineUpdater() override;
};

}  // namespace CorvaneTools::Core::DesignPatterns::Helpers
