/*
 * Checks the rewarded-video button and the integration panel on top of the ads fixture. The button
 * tests flip the network's availability, let frames run, and read the sprite, the interactable
 * flag, the rotation and the click events. The panel tests build a small template hierarchy,
 * switch the panel on and off, and compare the text of its active rows. Both fixtures leave their
 * object inactive until a test turns it on, so the first activation happens with everything wired.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/ads/IntegrationChecker.h"
#include "services/ads/RewardedButtons.h"
#include "tests/services/ads/AdsFixture.h"

namespace {

using CorvaneTools::VelmoManager::RewardedButtonSwitchSprite;
using hr::test::AdsTest;
namespace IntegrationCheckers = CorvaneTools::VelmoManager::IntegrationCheckers;

class RewardedButtonTest : public AdsTest {
 protected:
  RewardedButtonTest() {
    ads->Initialize();
    // Set before the first Wait, so the controller's first availability report for rewarded videos
    // is already negative.
    net->rewardedAvailable = false;
    hr::GameObject& canvas = hr::GameObject::Create("Canvas");
    canvas.ReplaceTransform<hr::RectTransform>();
    canvas.AddComponent<hr::Canvas>();
    go = &hr::GameObject::Create("Rewarded");
    go->ReplaceTransform<hr::RectTransform>();
    go->GetTransform().SetParent(&canvas.GetTransform());
    // Inactive while the components are added and their fields filled: the button component must
    // not be enabled before its image, sprites and placement are set.
    go->SetActive(false);
    image = &go->AddComponent<hr::Image>();
    button = &go->AddComponent<hr::Button>();
    rb = &go->AddComponent<RewardedButtonSwitchSprite>();
    rb->button = hr::Ref<hr::Button>(button);
    rb->image = hr::Ref<hr::Image>(image);
    rb->spriteVideoAvailable = "video";
    rb->spriteVideoNotAvailable = "wait";
    rb->rotateVideoNotAvailable = true;
    rb->rewardedPlacement = "chest";
    // Lets the controller take in the availability before a test shows the button.
    Wait(0.25f);
  }
  hr::GameObject* go = nullptr;
  hr::Image* image = nullptr;
  hr::Button* button = nullptr;
  RewardedButtonSwitchSprite* rb = nullptr;
};

TEST_F(RewardedButtonTest, FollowsAvailabilityWithoutBeingEnabledAgain) {
  // Activation alone sets the waiting look and records the two Propose events; no frame has run
  // yet.
  go->SetActive(true);
  EXPECT_EQ(image->SpriteName(), "wait");
  EXPECT_FALSE(button->Interactable());
  EXPECT_EQ(AdEvents(), (std::vector<std::string>{"design AdsEstimation:Rewarded:Propose",
                                                  "design AdsEstimation:Rewarded:Placement:chest:Propose"}));
  // Rounded up to two steps of 0.25 s, in which the waiting icon may turn. The zero angle checked
  // at the end shows that becoming available also straightens it.
  Wait(0.3f);
  net->rewardedAvailable = true;
  Wait(0.25f);
  EXPECT_EQ(image->SpriteName(), "video");
  EXPECT_TRUE(button->Interactable());
  EXPECT_EQ(go->GetTransform().LocalEulerAngles().z, 0.0f);
}

TEST_F(RewardedButtonTest, TheIndicatorTurnsInWholeSteps) {
  struct Case {
    float angle;
    int32_t steps;
    float want;
  };
  // Eight steps make 45 degrees each, and the angle goes down to the step below: 100 / 45 = 2.2
  // gives 2 steps, 90. Negative angles go down as well, so -10 gives -45, where cutting off the
  // fraction would give 0.
  for (const Case& c : std::vector<Case>{{44.9f, 8, 0}, {45, 8, 45}, {100, 8, 90}, {-10, 8, -45}, {359, 8, 315}})
    EXPECT_FLOAT_EQ(RewardedButtonSwitchSprite::SteppedAngle(c.angle, c.steps), c.want) << c.angle;
  rb->rotateSpeed = 1;
  go->SetActive(true);
  for (int i = 0; i < 20; ++i) {
    // One frame of 0.05 s per call, so the angle is looked at after every frame for a second.
    Wait(0.05f, 0.05f);
    const float z = go->GetTransform().LocalEulerAngles().z;
    const float ticks = z / 45.0f;
    // Whole multiples of 45 within a margin, as the angle is a float read back from the transform.
    EXPECT_NEAR(ticks, std::round(ticks), 1e-3f) << z;
  }
}

TEST_F(RewardedButtonTest, APressWithNothingAvailableOnlyRaisesTheFirstEvent) {
  go->SetActive(true);
  int before = 0, after = 0;
  rb->OnClickBeforeRewarded.AddListener([&] { ++before; });
  rb->OnClickAfterRewarded.AddListener([&](bool) { ++after; });
  // Called directly, so the button not being interactable does not stop it. The request is refused
  // inside OnClick, after the first event.
  rb->OnClick();
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 0);
  net->rewardedAvailable = true;
  Wait(0.25f);
  std::vector<bool> results;
  // Added after the refused press, so results holds the answer of the second press alone.
  rb->OnClickAfterRewarded.AddListener([&](bool r) { results.push_back(r); });
  rb->OnClick();
  net->FinishRewarded(true);
  EXPECT_EQ(results, (std::vector<bool>{true}));
}

// The panel owns one title row and one info row as templates, and fills itself from them when it
// is switched on. An info row has its title text on the row itself and its value text on a child.
class CheckerTest : public AdsTest {
 protected:
  CheckerTest() {
    hr::GameObject& panelGo = hr::GameObject::Create("Panel");
    panel = &panelGo.AddComponent<IntegrationCheckers::Panel>();
    hr::GameObject& t = hr::GameObject::Create("Title");
    t.GetTransform().SetParent(&panelGo.GetTransform());
    auto& title = t.AddComponent<IntegrationCheckers::Title>();
    title.title = hr::Ref<hr::Text>(&t.AddComponent<hr::Text>());
    hr::GameObject& i = hr::GameObject::Create("Info");
    i.GetTransform().SetParent(&panelGo.GetTransform());
    auto& info = i.AddComponent<IntegrationCheckers::Info>();
    hr::GameObject& iv = hr::GameObject::Create("Value");
    iv.GetTransform().SetParent(&i.GetTransform());
    info.title = hr::Ref<hr::Text>(&i.AddComponent<hr::Text>());
    info.value = hr::Ref<hr::Text>(&iv.AddComponent<hr::Text>());
    panel->defaultTitle = hr::Ref<IntegrationCheckers::Title>(&title);
    panel->defaultInfo = hr::Ref<IntegrationCheckers::Info>(&info);
    panelGo.SetActive(false);
  }
  // The texts of the panel's active rows, top to bottom.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (hr::Transform* c : panel->GetGameObject().GetTransform().Children()) {
      hr::GameObject& row = c->GetGameObject();
      // Inactive children are passed over, so a hidden template does not count as a row.
      if (!row.ActiveSelf()) continue;
      std::string text;
      // Joined without a separator: the colon in an expected row such as "State:SL" comes from the
      // row's own texts.
      for (hr::Text* t : row.GetComponentsInChildren<hr::Text>()) text += t->GetText();
      out.push_back(text);
    }
    return out;
  }
  IntegrationCheckers::Panel* panel = nullptr;
};

TEST_F(CheckerTest, RowsInOrderAndTheSecretKeyNeverShown) {
  const std::vector<std::string> want = {"-- VELMO --",
                                         "Studio Name:Placeholder Studio",
                                         "Game Name:Hoop Run",
                                         "State:SL",
                                         "-- FACEBOOK --",
                                         "Initialized:Yes",
                                         "App ID:placeholder-facebook-app-id",
                                         "-- GAME ANALYTICS --",
                                         "Initialized:Yes",
                                         "Game Key:placeholder-android-game-key",
                                         "Secret Key:No",
                                         "-- APP FLYER --",
                                         "Initialized:Yes",
                                         "App Key:placeholder-android-dev-key",
                                         "App ID:placeholder-android-app-id"};
  panel->SetActive(true);
  // Compared without a Step in between, so the rows have to be built inside SetActive.
  EXPECT_EQ(Shown(), want);
  panel->SetActive(true);  // already on: built once
  EXPECT_EQ(Shown(), want);
  panel->SetActive(false);
  // The rows are checked for removal after a frame has run. Were clones left over, opening the
  // panel again would show more than the 15 expected rows.
  Step();
  EXPECT_TRUE(IntegrationCheckers::Info::clones.empty());
  panel->SetActive(true);
  Step();
  EXPECT_EQ(Shown(), want);
}

}  // namespace
