// Scene and template files from untrusted text: never crashes or leaks, and a file with errors
// leaves nothing behind.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentLoader.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace fuzz {

// A reflected asset that refers to its own type, so the text can describe a reference to another
// asset of the same kind.
struct Settings : hr::Asset {
  int lives = 3;
  hr::Ref<Settings> other;
};

// Covers the field kinds a text can fill: a plain number, a list of vectors, references to an
// object, a component, an asset and a template, and an event list.
struct Probe : hr::Behaviour {
  float speed = 1;
  std::vector<hr::Vector3> points;
  hr::Ref<hr::GameObject> target;
  hr::Ref<Probe> partner;
  hr::Ref<hr::Transform> anchor;
  hr::Ref<Settings> settings;
  hr::Ref<hr::Prefab> spawn;
  hr::EventList onHit;
  void Hit(int n) { speed += static_cast<float>(n); }
};

}  // namespace fuzz

HR_REFLECT(fuzz::Settings) {
  HR_FIELD(lives);
  HR_FIELD(other);
}
HR_REFLECT(fuzz::Probe) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(speed);
  HR_FIELD(points);
  HR_FIELD(target);
  HR_FIELD(partner);
  HR_FIELD(anchor);
  HR_FIELD(settings);
  HR_FIELD(spawn);
  HR_FIELD(onHit);
  HR_METHOD(Hit, {"n", 1});
}

namespace {

struct World {
  World() {
    hr::Log::SetConsoleEnabled(false);
    hr::Assets::SetRoot(HR_FUZZ_ASSETS);
    engine = std::make_unique<hr::Engine>();
    hr::InstallContentLoader(*engine);
    scene = &engine->Scenes().CreateScene("Fuzz");
  }
  std::unique_ptr<hr::Engine> engine;
  hr::Scene* scene = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input and kept for later ones, so what one input creates has to be removed
  // before the function returns.
  static World world;
  hr::Engine& engine = *world.engine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  {
    // The inner braces end the batch before the template part begins.
    hr::Engine::Batch batch(engine);
    const bool ok = hr::LoadSceneText(text, "fuzz.json", *world.scene, errors);
    // Success and an empty error list must agree: a refusal without a message counts as a failure
    // just like a success with one.
    if (ok != errors.empty()) std::abort();
    for (hr::GameObject* go : world.scene->GetRootGameObjects()) engine.DestroyImmediate(go);
  }
  // The same text as a template: instantiate it (Awake and OnEnable run) and remove it.
  std::string error;
  if (auto prefab = hr::Prefab::FromText(text, "fuzz-template.json", error)) {
    if (hr::GameObject* go = hr::Instantiate(*prefab)) {
      if (auto* probe = go->GetComponentInChildren<fuzz::Probe>(true)) {
        // Fires the event list that came from the text, then clones the live instance, which takes
        // a different source than the template did.
        probe->onHit.Invoke();
        hr::Instantiate(*go);
      }
    }
    // Sweeps the engine's objects instead of destroying only go, because the clone above is not
    // kept in a variable.
    for (hr::GameObject* go : engine.AllGameObjects(true)) engine.DestroyImmediate(go);
  }
  engine.Step(0);  // frees what was torn down
  return 0;
}
