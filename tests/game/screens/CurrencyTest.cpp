// The money counter, its number label and the coin animations.
#include <gtest/gtest.h>

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "game/screens/CurrencyMenu.h"
#include "game/screens/GameSave.h"
#include "game/screens/IntDisplay.h"
#include "game/screens/UICollectable.h"
#include "tests/common/TestEngine.h"

namespace currency_test {

class CurrencyTest : public hr::test::EngineTest {
 protected:
  CurrencyTest() {
    // The save goes to this test's own directory, so a stored balance neither leaks in from
    // elsewhere nor stays behind.
    hr::Application::SetPersistentDataPath(dataDir.Path());
    // A fixed size makes the screen positions checked below exact.
    hr::Screen::SetSize(1080, 1920);
  }

  IntDisplay& MakeDisplay(const char* name = "Counter") {
    hr::GameObject& go = hr::GameObject::Create(name);
    auto& display = go.AddComponent<IntDisplay>();
    display.TxtDisplay = &go.AddComponent<hr::Text>();
    display.TextFormat = "{0}";
    return display;
  }
  static std::string Shown(const IntDisplay& d) { return d.TxtDisplay->GetText(); }

  UICollectable& MakeCoins(const char* name = "Coins") {
    std::string error;
    // The coins component holds a bare pointer to this prefab, so the fixture owns it for the
    // length of the test. A second call would replace the prefab and leave the first component's
    // pointer dangling.
    coin = hr::Prefab::FromText(R"({"root": {"name": "Coin"}})", "coin.json", error);
    hr::GameObject& go = hr::GameObject::Create(name);
    auto& c = go.AddComponent<UICollectable>();
    c._collectablePrefab = coin.get();
    hr::GameObject& icon = hr::GameObject::Create("Icon");
    icon.GetTransform().SetPosition({900, 1800, 0});
    c._target = &icon.GetTransform();
    c.OnCollect.AddListener([this] { ++collected; });
    return c;
  }

  std::unique_ptr<hr::Prefab> coin;
  int collected = 0;
};

TEST_F(CurrencyTest, TheLabelFormatsTheNumberIntoItsTemplate) {
  struct Case {
    const char* intFormat;
    const char* textFormat;
    bool addOne, contract, at10K;
    int32_t value;
    const char* expected;
  } cases[] = {
      {"0", "LEVEL {0}", true, false, false, 0, "LEVEL 1"},
      {"0", "LEVEL {0}", true, false, false, 11, "LEVEL 12"},
      {"#,##0", "{0}", false, false, false, 5670, "5,670"},
      {"000", "{0} pts", false, false, false, 7, "007 pts"},
      {"0", "{0}", false, true, false, 1234, "1,3<size=80%>k</size>"},
      {"0", "{0}", false, true, true, 5000, "5000"},
      {"0", "{{{0}}}", false, false, false, 3, "{3}"},
      {"0", "{0}", true, false, false, INT32_MAX, "2147483648"},
  };
  IntDisplay& d = MakeDisplay();
  for (const Case& c : cases) {
    d.IntFormat = c.intFormat;
    d.TextFormat = c.textFormat;
    d.addOne = c.addOne;
    d.contract = c.contract;
    d.contractAt10K = c.at10K;
    d.Value = c.value;
    d.UpdateDisplay();
    EXPECT_EQ(Shown(d), c.expected) << c.textFormat << " " << c.value;
  }
  d.TxtDisplay = nullptr;
  d.UpdateDisplay();  // no label: nothing to do, no error
}

TEST_F(CurrencyTest, TheRollTakesTheGapAtItsSpeedBoundedByTheLongestTime) {
  struct Case {
    int32_t from, to;
    float seconds;  // when it has arrived
  } cases[] = {
      {1000, 5670, 2.0f},  // 4670 at 10 a second would take 467 s
      {1000, 1005, 0.5f},
      {1000, 400, 0.0f},  // a payment: at once
  };
  for (const Case& c : cases) {
    IntDisplay& d = MakeDisplay();
    d.useProgressiveUpdate = true;
    // Sets the starting number without a roll, so the one measured below begins from a known
    // value.
    d.ForceUpdate(c.from);
    d.Value = c.to;
    d.ProgressiveUpdate();
    if (c.seconds == 0) {
      EXPECT_EQ(Shown(d), std::to_string(c.to));
      EXPECT_FALSE(d.UpdateEachFrame);
      continue;
    }
    const int frames = static_cast<int>(c.seconds * 60 + 0.5f);
    // The time is the gap over 10 a second, held to 2 seconds: 5 takes 0.5 s, 4670 takes the full
    // 2 s. Checking six frames early and two frames late brackets the arrival without depending on
    // the exact frame.
    Step(frames - 6);
    EXPECT_TRUE(d.IsRolling()) << "still rolling 0.1 s before the end";
    EXPECT_GT(std::stoi(Shown(d)), c.from);
    Step(8);
    EXPECT_EQ(Shown(d), std::to_string(c.to)) << c.from << " -> " << c.to;
    EXPECT_FALSE(d.UpdateEachFrame) << "redraws stop with the roll";
    EXPECT_FALSE(d.IsRolling());
  }
}

TEST_F(CurrencyTest, TheCounterFollowsTheBalanceWhileEnabled) {
  UserSave* save = GameSave::GetUserSave();
  save->SetRawCurrency(1000);
  hr::GameObject& go = hr::GameObject::Create("CurrencyMenu");
  auto& menu = go.AddComponent<Menus::CurrencyMenu>();
  IntDisplay& d = MakeDisplay();
  d.useProgressiveUpdate = true;
  menu.currencyDisplay = &d;
  menu.SyncCurrency();
  EXPECT_EQ(Shown(d), "1000");

  // Half a second is 30 frames. The check after 27 still finds the old number, and the one after
  // 33 finds the roll under way.
  save->updateCurrencyDelay = 0.5f;
  save->GainCurrency(4670, UserSave::EconomyLocation::Undefined);
  Step(27);
  EXPECT_EQ(Shown(d), "1000") << "the roll waits the change's delay";
  Step(6);
  EXPECT_GT(std::stoi(Shown(d)), 1000);
  Step(2 * 60);
  EXPECT_EQ(Shown(d), "5670");

  // A disabled menu must stop listening to the balance, not just stop drawing. The 5 gained
  // meanwhile does count in the save, so the later payment gives 5675 - 75 = 5600.
  menu.SetEnabled(false);
  save->GainCurrency(5, UserSave::EconomyLocation::Undefined);
  Step(60);
  EXPECT_EQ(Shown(d), "5670") << "switched off, it no longer follows";
  menu.SetEnabled(true);
  save->PayCurrency(75, UserSave::EconomyLocation::Undefined);
  Step();
  EXPECT_EQ(Shown(d), "5600") << "a lower balance shows at once";
}

TEST_F(CurrencyTest, ABurstMakesACoinAFrameThatRestsThenFliesIntoTheCounter) {
  UICollectable& coins = MakeCoins();
  const hr::Vector2 at = Menus::CurrencyMenu::DefaultSpawnPosition();
  // Half the width and a quarter of the height: 1080 / 2 = 540 and 1920 / 4 = 480.
  EXPECT_EQ(at, hr::Vector2(540, 480));
  coins.StartCoroutine(coins.SpawnAndCollect(15, 0, at, 130, 0.4f, true));
  EXPECT_EQ(coins.GetTransform().ChildCount(), 1) << "the first coin at once";
  // The first coin appears inside StartCoroutine and one more follows in each frame, so 14 frames
  // complete the 15.
  Step(14);
  ASSERT_EQ(coins.GetTransform().ChildCount(), 15);
  for (int i = 0; i < 15; ++i) {
    const hr::Vector3 p = coins.GetTransform().GetChild(i).Position();
    EXPECT_LE(std::abs(p.x - at.x), 130.0f);
    EXPECT_LE(std::abs(p.y - at.y), 130.0f);
  }
  // The rest of 0.4 s plus the flight of 0.8 s, counted from the last coin, with two frames to
  // spare for its arrival and removal.
  Step(static_cast<int>((0.4f + 0.8f) * 60) + 2);
  EXPECT_EQ(collected, 15) << "one OnCollect per coin";
  EXPECT_EQ(coins.GetTransform().ChildCount(), 0) << "each coin goes on arrival";
}

TEST_F(CurrencyTest, SwitchingCoinsOffDestroysTheRestingOnesOnly) {
  UICollectable& coins = MakeCoins();
  coins._duration = 0.5f;
  // With no rest this coin is already flying when the component is switched off. The three below
  // rest for a full second and are still waiting then.
  coins.StartCoroutine(coins.SpawnAndCollect({100, 100}, 0.0f, true));  // released at once
  coins.StartCoroutine(coins.SpawnAndCollect(3, 0, {500, 500}, 10, 1.0f, true));
  Step(4);
  ASSERT_EQ(coins.GetTransform().ChildCount(), 4);
  coins.SetEnabled(false);
  // One frame is needed for the destroyed coins to leave the hierarchy.
  Step();
  EXPECT_EQ(coins.GetTransform().ChildCount(), 1) << "the three resting coins are gone";
  Step(35);
  EXPECT_EQ(coins.GetTransform().ChildCount(), 0) << "the flying one vanished on arrival";
  EXPECT_EQ(collected, 1);
}

TEST_F(CurrencyTest, AWorldCoinFliesOnRealTimeAndEndsOnlyWhenAsked) {
  hr::GameObject& camGo = hr::GameObject::Create("Camera");
  // The tag is how the main camera is found, and turning a world point into a screen position
  // needs that camera.
  camGo.SetTag("MainCamera");
  camGo.AddComponent<hr::Camera>();
  UICollectable& coins = MakeCoins();
  // With game time stopped, arrival within the 50 frames below proves that the flight runs on real
  // time.
  hr::Time::SetTimeScale(0);
  int ends = 0;
  coins.Collect({0, 0, 5}, true, [&] { ++ends; });
  // Adds 100 rather than 1, so a callback that should not run cannot be mistaken for the first
  // one: the total must be exactly 1.
  coins.Collect({0, 0, 5}, false, [&] { ends += 100; });
  ASSERT_EQ(coins.GetTransform().ChildCount(), 2);
  const hr::Vector3 start = coins.GetTransform().GetChild(0).Position();
  // A point straight ahead of a camera at the origin falls on the middle of the screen, (1080 / 2,
  // 1920 / 2).
  EXPECT_NEAR(start.x, 540, 1) << "the world point's place on the screen";
  EXPECT_NEAR(start.y, 960, 1);
  Step(50);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(collected, 1);
  Step();
  EXPECT_EQ(coins.GetTransform().ChildCount(), 0);

  coins.Pay(hr::Vector2(100, 100), 0.3f, 4);
  // Game time is still stopped here, so the first coin comes at once and the others cannot follow.
  Step(1);
  EXPECT_EQ(coins.GetTransform().ChildCount(), 1) << "payment coins wait 0.03 s of game time between them";
  hr::Time::SetTimeScale(1);
  // Six frames are 0.1 s, just enough for the three remaining waits of 0.03 s.
  Step(6);
  EXPECT_EQ(coins.GetTransform().ChildCount(), 4);
  Step(30);
  EXPECT_EQ(coins.GetTransform().ChildCount(), 0);
  EXPECT_EQ(collected, 1) << "payments raise no collect";
}

}  // namespace currency_test
