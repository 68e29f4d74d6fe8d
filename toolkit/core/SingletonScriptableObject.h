// Settings assets with one instance per class, loaded by file name from the resources before the
// first scene loads. A class names its file with
//   static constexpr SingletonScriptableObjectAttribute singletonScriptableObjectAttribute{"GameSettings"};
// and is listed in the start-up registrations (SingletonRegistry.h).
#pragma once

#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/core/ProcessState.h"
#include "toolkit/core/TypeName.h"

namespace CorvaneTools::Core {

struct SingletonScriptableObjectAttribute {
  std::string_view filename;
  constexpr std::string_view Filename() const { return filename; }
};

// The non-generic asset base. Concrete classes register their fields (HR_REFLECT) and are loaded as
// resources by the engine's asset store.
class SingletonScriptableObjectBase : public hr::Asset {
 public:
  virtual void Initialize() = 0;
};

template <class T>
class SingletonScriptableObject : public SingletonScriptableObjectBase {
 public:
  // Never loads anything: the start-up registration does.
  static T* Instance() { return instance_.Get(); }
  static void ResetStatics() { instance_.Reset(); }
  void Initialize() override {
    [[maybe_unused]] static const bool tracked = hr::OnProcessReset(FullTypeName<T>(), &ResetStatics);
    instance_ = hr::Ref<T>(static_cast<T*>(this));
  }

 private:
  static inline hr::Ref<T> instance_;
};

}  // namespace CorvaneTools::Core
