// Loading scene-file text in a test: a new scene, one batch (so Awake and OnEnable run when it
// closes, as in a real load), the loader's errors returned. Tests that use it link engine_assets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ContentLoader.h"
#include "engine/core/Engine.h"

namespace hr::test {

using hr::LoadSceneText;

// Loads `text` as the file `file` into a new scene named "FromFile"; the loader's result, its errors
// appended to `errors`.
inline bool LoadSceneText(std::string_view text, std::vector<std::string>& errors,
                          const std::string& file = "test.json") {
  Engine& engine = Engine::Current();
  Scene& scene = engine.Scenes().CreateScene("FromFile");
  Engine::Batch batch(engine);
  return LoadSceneText(text, file, scene, errors);
}

// Loads `text` and fails the test for each error the loader names; true when it loaded cleanly.
inline bool LoadSceneTextCleanly(std::string_view text) {
  std::vector<std::string> errors;
  const bool ok = LoadSceneText(text, errors);
  for (const auto& e : errors) ADD_FAILURE() << e;
  EXPECT_TRUE(ok);
  return ok && errors.empty();
}

}  // namespace hr::test
