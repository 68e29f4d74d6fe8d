// A temporary asset folder with the content loader installed, and small registered types to
// put in it.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentLoader.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/Reflect.h"
#include "tests/common/TestEngine.h"

namespace assettest {

// Lifecycle calls of every Probe, in order: "Awake:Name", "Enable:Name".
std::vector<std::string>& Calls();

struct Settings : hr::Asset {
  int lives = 3;
  std::string title;
  hr::Ref<Settings> other;
};

struct Probe : hr::Behaviour {
  float speed = 1;
  hr::Ref<hr::GameObject> target;
  hr::Ref<Probe> partner;
  hr::Ref<Settings> settings;
  hr::Ref<hr::Prefab> spawn;
  hr::EventList onHit;
  int hits = 0;
  std::string seenInAwake;
  void Awake() override;
  void OnEnable() override;
  void Hit(int n) { hits += n; }
};

}  // namespace assettest

namespace hr::test {

class AssetsTest : public EngineTest {
 protected:
  AssetsTest() {
    Assets::SetRoot(root.Path());
    InstallContentLoader(*engine);
    assettest::Calls().clear();
  }
  ~AssetsTest() override { Assets::SetRoot({}); }

  void Write(const std::string& relative, const std::string& text) {
    const auto p = root.Path() / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  std::string FileOf(const std::string& relative) const { return (root.Path() / relative).string(); }

  TempDir root;
};

}  // namespace hr::test
