// A level-play test engine: the content loader, full copies for the pool, the game settings, the
// global events cleared, and a small ball template.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/ContentLoader.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameSettings.h"
#include "game/level/Ball.h"
#include "game/level/Shooter.h"
#include "tests/common/TestEngine.h"
#include "toolkit/core/Instantiator.h"
#include "toolkit/core/Spawnery.h"

namespace leveltest {

using CorvaneTools::Spawnery::Spawnery;
using hr::Vector3;

constexpr int kGround = 10, kObstacle = 11, kOther = 12;

class LevelTest : public hr::test::EngineTest {
 protected:
  LevelTest() {
    // The setup order is the loader, the clone hook, the settings and then the ball templates, so
    // the templates are parsed with the loader already in place.
    hr::InstallContentLoader(*engine);
    CorvaneTools::Core::SetCloneFunction(
        [](hr::GameObject& original, hr::Transform* parent) { return hr::Instantiate(original, parent, false); });
    settings = std::make_unique<GameSettings>();
    settings->Initialize();
    hr::Physics::SetGravity({0, -9.81f, 0});
    defaultBall = Template(BallJson("Ball", 1));
    bonusBall = Template(BallJson("BonusBall", 2));
  }

  // The name and the points are spliced into the JSON unescaped, so a name must hold no quotes or
  // backslashes. The root's id is 1, which is what the Ball's body reference points back to.
  static std::string BallJson(const std::string& name, int points) {
    return R"({"root": {"id": 1, "name": ")" + name + R"(", "components": [
      {"type": "SphereCollider", "fields": {"radius": 0.12}},
      {"type": "Rigidbody", "fields": {"mass": 0.6}},
      {"type": "Ball", "fields": {"baseScorePoints": )" +
           std::to_string(points) + R"(, "body": {"ref": 1}, "sizeLerpRange": [0.8, 1.0]}}]}})";
  }
  // A failed parse is reported with its error text but does not stop the test, since a gtest
  // ASSERT cannot be used in a function that returns a value. The caller then gets null.
  static std::unique_ptr<hr::Prefab> Template(const std::string& json) {
    std::string error;
    auto t = hr::Prefab::FromText(json, "test.json", error);
    EXPECT_TRUE(t) << error;
    return t;
  }

  // A character with a hand at (0, 1.5, 0) and its shooter.
  Shooter& MakeShooter() {
    hr::GameObject& character = hr::GameObject::Create("Character");
    hr::GameObject& hand = hr::GameObject::Create("Hand");
    hand.GetTransform().SetParent(&character.GetTransform(), false);
    hand.GetTransform().SetLocalPosition({0, 1.5f, 0});
    auto& shooter = character.AddComponent<Shooter>();
    shooter.shootOrigin = &hand.GetTransform();
    // The shooter borrows both templates; the fixture owns them and must outlive its use of them.
    shooter.defaultballPrefab = defaultBall.get();
    shooter.bonusBallPrefab = bonusBall.get();
    // The keys fit the arc 4t(1 - t): 0 at both ends, 1 at the middle, with slopes 4, 0 and -4.
    shooter.shootCurve = hr::AnimationCurve({{0, 0, 4, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, -4}});
    return shooter;
  }

  // Takes two opposite corners, min below max on each axis, or the size turns negative. Corners
  // (0, 0, 0) and (2, 4, 6) give a centre of (1, 2, 3) and a size of (2, 4, 6).
  hr::BoxCollider& Box(Vector3 min, Vector3 max, int layer, bool trigger = false) {
    hr::GameObject& go = hr::GameObject::Create("Box");
    go.SetLayer(layer);
    go.GetTransform().SetPosition((min + max) * 0.5f);
    return go.AddComponent<hr::BoxCollider>(hr::BoxColliderSettings{.size = max - min, .isTrigger = trigger});
  }

  // Steps until `seconds` of game time have passed.
  void StepFor(float seconds) { Step(static_cast<int>(std::ceil(seconds * 60.0f - 1e-3f))); }

  std::unique_ptr<GameSettings> settings;
  std::unique_ptr<hr::Prefab> defaultBall, bonusBall;
};

}  // namespace leveltest
