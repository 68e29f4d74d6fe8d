/*
 * Drives an ads controller over a hand-operated ad network and checks the requests that reach the
 * network, the design events the controller sends, and the cover that is up while an ad runs. Wait
 * moves time on, and the tests end an ad themselves through the network's Finish calls, so the
 * state between request and result can be looked at. Counts add up over the steps of a test, so a
 * later expectation includes what earlier steps caused. One parameterised suite runs the banner
 * loop behind several ad implementations.
 */
#include <algorithm>
#include <functional>

#include "services/sdk/AdvertisementBase.h"
#include "tests/services/ads/AdsFixture.h"
#include "toolkit/core/BuildHelpers.h"
#include "toolkit/menus/SafeArea.h"

namespace {

using hr::test::AdsTest;
using Strings = std::vector<std::string>;

TEST_F(AdsTest, InterstitialsArePacedUnlessForcedAndAnswerOnce) {
  ads->Initialize();
  Wait(0.5f);  // availability is reported
  int answers = 0;
  // A paced-out request still answers, inside the call itself, so a caller that waits for the
  // callback is not left hanging.
  ads->ShowInterstitial([&] { ++answers; });
  EXPECT_EQ(answers, 1);  // within 30 s of the start: skipped
  EXPECT_EQ(net->interstitialRequests, 0);

  // Forcing passes the pacing that has just refused the plain call. The answer now waits for the
  // ad to end: answers stays at 1 while the cover is up and reaches 2 only after
  // FinishInterstitial.
  ads->ShowInterstitial(true, "Undefined", [&] { ++answers; });
  EXPECT_EQ(net->interstitialRequests, 1);
  EXPECT_TRUE(background->GetGameObject().ActiveSelf());
  EXPECT_EQ(answers, 1);
  net->FinishInterstitial(true);
  EXPECT_EQ(answers, 2);
  EXPECT_FALSE(background->GetGameObject().ActiveSelf());
  // The whole list is compared, so this also shows that the skipped first call sent no event.
  EXPECT_EQ(AdEvents(), (Strings{"design AdsEstimation:Interstitial:Show",
                                 "design AdsEstimation:Interstitial:Placement:Undefined:Show",
                                 "design AdsEstimation:Interstitial:Completed",
                                 "design AdsEstimation:Interstitial:Placement:Undefined:Completed"}));
  EXPECT_TRUE(log.Contains("[EasyVelmoAdvertisement] [Interstitial] Show -> PLACEMENT Undefined"));

  // Pacing runs from the end of the last one.
  Wait(31);
  // 31 s after the end of the forced ad an unforced request passes the 30 s pacing. The count of 2
  // includes the forced one.
  ads->ShowInterstitial("menu", [&] { ++answers; });
  EXPECT_EQ(net->interstitialRequests, 2);
}

TEST_F(AdsTest, TheCloseButtonAnswersAndTheLateCompletionOnlyKeepsBooks) {
  ads->Initialize();
  Wait(0.5f);
  std::vector<bool> results;
  ads->ShowRewardedVideo("shop", [&](bool r) { results.push_back(r); });
  ASSERT_TRUE(background->GetGameObject().ActiveSelf());
  // Closing the cover answers false at once, while the network still has the ad open.
  background->ButtonClose();
  EXPECT_EQ(results, (std::vector<bool>{false}));
  EXPECT_FALSE(background->GetGameObject().ActiveSelf());
  // The network's late success must not call back a second time, so results keeps its single
  // false. The Completed event and lastAdsAt are still brought up to date.
  net->FinishRewarded(true);
  EXPECT_EQ(results, (std::vector<bool>{false}));
  EXPECT_EQ(AdEvents().back(), "design AdsEstimation:Rewarded:Placement:shop:Completed");
  EXPECT_EQ(ads->lastAdsAt, Ads::AdsTime());
}

TEST_F(AdsTest, AnAdThatEndsInsideItsRequestLeavesNoCover) {
  ads->Initialize();
  Wait(0.5f);
  // The network now ends the ad before the request call returns. A cover raised after that would
  // stay up, because no later completion comes to take it down.
  net->completeAtOnce = true;
  int answers = 0;
  ads->ShowInterstitial(true, "x", [&] { ++answers; });
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(background->GetGameObject().ActiveSelf());
}

TEST_F(AdsTest, BannerLoopWithNoRetriesRequestsTwice) {
  ads->showBannerRetryMax = 0;
  ads->Initialize();
  // The first request is due after 5 s, and the wait of 5.25 s goes just past it.
  ads->ShowBannerRetryAuto(5);
  Wait(5.25f);
  EXPECT_EQ(AdEvents(), (Strings{"design AdsEstimation:Banner:Show"}));
  EXPECT_EQ(CorvaneTools::Menus::Utils::SafeArea::AdsHeight(), 168.0f);
  ads->HideBanner();
  Wait(0.5f);
  EXPECT_EQ(CorvaneTools::Menus::Utils::SafeArea::AdsHeight(), 0.0f);
  Wait(15);
  Wait(60);
  // Zero retries still leaves one repeat: the 75 s after the hide bring exactly one more Show.
  EXPECT_EQ(AdEvents(), (Strings{"design AdsEstimation:Banner:Show", "design AdsEstimation:Banner:Hide",
                                 "design AdsEstimation:Banner:Show"}));
}

// The banner loop over a minute of play behind each kind of ad implementation: the estimate goes
// out once whatever stands behind the SDK, the screens make room only for a banner on screen, and
// only a real network's banner is reported as an ad shown.
struct BannerCase {
  const char* name;
  // A factory, not an object: the cases are copied when the suite is registered, and a unique_ptr
  // cannot be copied. Each test builds its own implementation.
  std::function<std::unique_ptr<Corvane::Internal::Advertisement::AdvertisementBase>()> make;
  float room;
  // Expected count for both the "ad " calls and the af_ads_banner_watched events.
  size_t adEvents;
};
// GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

class BannerLoop : public AdsTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerLoop, TheEstimateIsSentOnceAndRoomIsMadeOnlyForABannerOnScreen) {
  const BannerCase& c = GetParam();
  auto implementation = c.make();
  // The "no network" case makes a null pointer. Initialize has to come before the move below,
  // which leaves this variable empty.
  if (implementation) implementation->Initialize();
  Corvane::Internal::CorvaneInternal::Advertisement().SetImplementation(std::move(implementation));
  // Set before Initialize, since nothing in this test calls ShowBanner: the flag alone starts the
  // loop.
  ads->showBannerAtStart = true;
  ads->Initialize();
  Wait(5 + 15 * 4 + 1);
  EXPECT_EQ(AdEvents(), (Strings{"design AdsEstimation:Banner:Show"}));
  EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                          [](const auto& l) { return l.text.ends_with("[Banner] Show"); }),
            1);
  EXPECT_TRUE(ads->IsBannerDisplayed()) << "requested, and the re-requests are no-ops";
  EXPECT_EQ(CorvaneTools::Menus::Utils::SafeArea::AdsHeight(), c.room);
  EXPECT_EQ(calls.Starting("ad ").size(), c.adEvents);
  EXPECT_EQ(calls.Starting("af af_ads_banner_watched").size(), c.adEvents);
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, BannerLoop,
    ::testing::Values(
        BannerCase{"no network", [] { return std::unique_ptr<Corvane::Internal::Advertisement::AdvertisementBase>(); },
                   0.0f, 0},
        BannerCase{"network", [] { return std::make_unique<hr::test::ManualAdNetwork>(); }, 168.0f, 1},
        BannerCase{"preview",
                   [] { return std::make_unique<Corvane::Internal::Advertisement::DebugAdvertisementManager>(); },
                   168.0f, 0}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in a parameter name, so "no
      // network" becomes "no_network".
      std::string n = info.param.name;
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

TEST_F(AdsTest, BannerRequestsWhileShown) {
  ads->Initialize();
  ads->ShowBanner(false);
  ads->HideBanner();  // same frame: not yet reported shown, so nothing to hide
  Wait(0.25f);
  // The early hide was dropped, not queued: the banner still comes up.
  EXPECT_TRUE(ads->IsBannerDisplayed());
  const int requests = net->bannerRequests;
  ads->ShowBanner(false);  // shown: nothing
  ads->ShowBanner(true);   // forced: requested again, without an event
  Wait(0.25f);
  EXPECT_EQ(net->bannerRequests, requests + 1);
  EXPECT_EQ(AdEvents(), (Strings{"design AdsEstimation:Banner:Show"}));
}

TEST_F(AdsTest, AUaBuildGrantsRewardsAndShowsNothing) {
  auto settings = std::make_unique<CorvaneTools::Core::BuildHelpers::BuildSetting>();
  settings->BuildType = CorvaneTools::Core::BuildHelpers::BuildType::UA;
  settings->Initialize();
  // From here on the test works with ua, as the fixture's controller is gone.
  hr::DestroyImmediate(ads->GetGameObject());  // the build type is read when the controller is made
  auto& ua = hr::GameObject::Create("UaAds").AddComponent<Ads>();
  EXPECT_TRUE(ua.DebugNoAds());
  EXPECT_FALSE(ua.debugEnableLog);
  Wait(0.5f);
  std::vector<bool> results;
  ua.ShowRewardedVideo([&](bool r) { results.push_back(r); });
  ua.ShowBanner(true);
  int answers = 0;
  ua.ShowInterstitial(true, "x", [&] { ++answers; });
  EXPECT_EQ(results, (std::vector<bool>{true}));
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(net->rewardedRequests + net->interstitialRequests + net->bannerRequests, 0);
  EXPECT_TRUE(AdEvents().empty());
  // The build setting is static, so the UA type would otherwise carry over into whatever runs next
  // in this process. The checks above are EXPECTs, so a failed one does not skip this.
  CorvaneTools::Core::BuildHelpers::BuildSetting::ResetStatics();
}

TEST_F(AdsTest, AvailabilityFlipsRaiseEachCallbackOnceInOrder) {
  Strings seen;
  ads->OnInterstitialAvailable.Add([&] { seen.push_back("available"); });
  ads->OnInterstitialNotAvailable.Add([&] { seen.push_back("not available"); });
  Wait(0.25f);
  net->interstitialAvailable = false;
  Wait(0.25f);
  // Nothing flips during this wait. A callback raised at each poll, not at each change, would add
  // a second "not available".
  Wait(0.5f);
  EXPECT_EQ(seen, (Strings{"available", "not available"}));
}

TEST_F(AdsTest, AnIdleInterstitialAfterTheIdleTime) {
  ads->Initialize();
  ads->SetAutoAds(true, "idle");
  Wait(29);
  EXPECT_EQ(net->interstitialRequests, 0);
  Wait(2);
  ASSERT_EQ(net->interstitialRequests, 1);
  EXPECT_TRUE(ads->autoAdsDisplayed);
  // Index 0 is the general Show event and index 1 the one for the placement.
  EXPECT_EQ(AdEvents().at(1), "design AdsEstimation:Interstitial:Placement:idle:Show");
  Wait(5);
  EXPECT_EQ(net->interstitialRequests, 1);  // one at a time
  net->FinishInterstitial(true);
  EXPECT_FALSE(ads->autoAdsDisplayed);
  // 5 + 29 = 34 s have passed since the ad was requested, so idle time counted from the request
  // would already have brought a second one.
  Wait(29);
  EXPECT_EQ(net->interstitialRequests, 1);  // idle time counts again from the end
  ads->SetAutoAds(false, "idle");
  Wait(10);
  EXPECT_EQ(net->interstitialRequests, 1);
}

}  // namespace
