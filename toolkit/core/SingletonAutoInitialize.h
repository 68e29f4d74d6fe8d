// Components made once, before the first scene loads, on an object named after their type that
// survives scene loads. Register each concrete class in the start-up list (SingletonRegistry.h).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "toolkit/core/TypeName.h"

namespace CorvaneTools::Core {

// The non-generic base every auto-initialised component shares.
class SingletonAutoInitializeBase : public hr::Behaviour {};

template <class T>
class SingletonAutoInitialize : public SingletonAutoInitializeBase {
 public:
  // Never creates anything.
  static T* Instance() { return instance_.Get(); }
  static void ResetStatics() { instance_.Reset(); }

  void Awake() override {
    [[maybe_unused]] static const bool tracked = hr::OnProcessReset(FullTypeName<T>(), &ResetStatics);
    instance_ = hr::Ref<T>(static_cast<T*>(this));
  }

 protected:
  static T* instance() { return Instance(); }

 private:
  static inline hr::Ref<T> instance_;
};

}  // namespace CorvaneTools::Core
