/*
 * Tests the SDK layer from its setup and public facade down to the analytics adapters and the
 * advertisement manager. Recording services replace the real ones and turn each outgoing call into
 * a text line in calls, so most tests act, then compare those lines in order. Time has two
 * sources: Advance moves the fake clock used for ad pacing, while Step runs engine frames for
 * level timing and waiting banners. Ad networks are either absent or a manual one whose ads end
 * when the test says so.
 */
#include "engine/core/GameObject.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/Prefs.h"
#include "services/sdk/AdvertisementBase.h"
#include "services/sdk/CorvaneInternal.h"
#include "services/sdk/CorvaneSDK.h"
#include "services/sdk/InternalAnalytics.h"
#include "tests/common/TestEngine.h"
#include "tests/services/common/RecordingServices.h"

namespace {

using Corvane::VelmoSDK::CorvaneSDK;
namespace SDKSetup = Corvane::VelmoSDK::SDKSetup;
namespace Internal = Corvane::Internal;

class SdkTest : public hr::test::EngineTest {
 protected:
  SdkTest() {
    hr::DateTime::SetFakeNow(1'800'000'000.0);
    hr::test::RecordServices(calls);
  }
  // Moves only the clock and runs no frames. The sum is kept in now, which must start at the same
  // value the constructor sets.
  void Advance(double seconds) {
    now += seconds;
    hr::DateTime::SetFakeNow(now);
  }
  hr::test::ServiceCalls calls;
  double now = 1'800'000'000.0;
};

TEST_F(SdkTest, SetUpTwiceMakesOneSetOfObjectsKeptAcrossLoads) {
  SDKSetup::Setup();
  SDKSetup::Setup();
  for (const char* name : {"Appsflyer", "CorvaneSDK", "GameAnalytics"}) {
    int n = 0;
    // The comparison adds 1 for a match, so a second Setup that created a duplicate would give 2.
    for (hr::GameObject* go : engine->AllGameObjects(true)) n += go->Name() == name;
    EXPECT_EQ(n, 1) << name;
  }
  ASSERT_NE(CorvaneSDK::Instance(), nullptr);
  EXPECT_NE(CorvaneSDK::Advertisement(), nullptr);
  EXPECT_NE(CorvaneSDK::Analytics(), nullptr);
  EXPECT_NE(CorvaneSDK::CrossPromo(), nullptr);
  EXPECT_NE(Internal::CorvaneInternal::CrossPromo(), nullptr);
  // The session was counted once.
  EXPECT_EQ(calls.Starting("design AppLaunch").size(), 1u);
}

// The first start on a device sends the install events once; the next start only the session.
TEST_F(SdkTest, InstallEventsOnceThenSessionsCount) {
  Internal::Analytics::AnalyticsManager first;
  // The adapter is a component, so it needs an object to live on. It is created before Initialize,
  // whose expected calls include the "af" ones.
  hr::GameObject::Create("Appsflyer").AddComponent<Internal::Analytics::AppsFlyerAdapter>();
  first.Initialize();
  // The full list fixes the order too: both services start first, then the install events, then
  // the session events.
  EXPECT_EQ(calls.lines, (std::vector<std::string>{"ga init", "af init placeholder-android-app-id", "af start",
                                                   "design FirstAppLaunch", "af af_app_install2 af_install=",
                                                   "design AppLaunch = 1", "af af_app_session af_session="}));
  calls.Clear();
  // A new manager has no memory of the first, so what stops the install events and continues the
  // count at 2 has to come from stored preferences.
  Internal::Analytics::AnalyticsManager second;  // the next application run
  second.Initialize();
  EXPECT_EQ(calls.Starting("design"), (std::vector<std::string>{"design AppLaunch = 2"}));
  EXPECT_TRUE(calls.Starting("af af_app_install2").empty());
  EXPECT_EQ(hr::Prefs::GetInt("AppInstalledEventFired"), 1);
}

TEST_F(SdkTest, GameAnalyticsDropsLevelAndCustomCallsUntilInitialised) {
  Internal::Analytics::GameAnalyticsAdapter ga;
  ga.CustomEvent("early");
  ga.LevelStarted("Level_0000");
  // The empty arguments do not reach the record; the ad event carries "default" for both network
  // and placement.
  ga.BannerLoaded("", "", "", "");  // passed on regardless
  ga.Initialize();
  ga.CustomEvent("late", 2.5f);
  EXPECT_EQ(calls.lines, (std::vector<std::string>{"ad Show Banner default default", "ga init", "design late = 2.5"}));
}

TEST_F(SdkTest, AdRevenueParametersOnlyWithImpressionData) {
  Internal::Analytics::AppsFlyerAdapter& af =
      hr::GameObject::Create("Appsflyer").AddComponent<Internal::Analytics::AppsFlyerAdapter>();
  // With an empty first argument the unit, country and network are dropped too, although they are
  // given. Only the placement is sent.
  af.InterstitialShowed("", "unit", "FR", "net");
  // A first argument of 0.01 becomes af_revenue and brings the other three values with it.
  af.RewardVideoValidated("0.01", "unit", "FR", "net");
  af.BannerLoaded("", "", "", "");
  af.SendAttResult("authorized");
  EXPECT_EQ(calls.lines, (std::vector<std::string>{
                             "af af_ads_watched af_placement=INTERSTITIAL",
                             "af af_ads_watched af_ad_unit_identifier=unit af_country_code=FR af_network_name=net "
                             "af_placement=REWARD_VIDEO af_revenue=0.01",
                             "af af_ads_banner_watched af_placement=BANNER", "af af_optin_att2 af_value=authorized"}));
}

TEST_F(SdkTest, LevelNamesAndTheirEvents) {
  struct Case {
    std::string number, name;
  };
  // Numbers are padded with zeros to four characters: "7" gives 0007. Longer ones such as "12345"
  // are not cut, and text is taken as it is.
  for (const Case& c :
       std::vector<Case>{{"0", "Level_0000"}, {"7", "Level_0007"}, {"12345", "Level_12345"}, {"boss", "Level_boss"}})
    EXPECT_EQ(Corvane::VelmoSDK::Analytics::Level::FormatLevelName(c.number), c.name) << c.number;
  // Level events are dropped until this adapter is initialised, so without this line the list
  // below would lack them. The Clear further down removes what initialising recorded.
  Internal::CorvaneInternal::Analytics().GameAnalytics().Initialize();
  auto& level = Corvane::VelmoSDK::Analytics::AnalyticsManager::GetLevel(3);
  // Compares addresses: the number 3 and the text "3" must lead to the same level object, or a
  // level started one way could not be completed the other way.
  EXPECT_EQ(&level, &Corvane::VelmoSDK::Analytics::AnalyticsManager::GetLevel("3"));
  calls.Clear();
  level.ProgressionStart();
  Step(30, 0.1f);  // three seconds of real time
  // The calls chain on the level. Complete records two lines (progression and time) and EarnMoney
  // two, so with Start, Skip and the custom event there are seven.
  level.ProgressionComplete().EarnMoney(50, 150).Skip().CustomEvent("boss", 1);
  ASSERT_EQ(calls.lines.size(), 7u);
  EXPECT_EQ(calls.lines[0], "progression Start Level_0003");
  EXPECT_EQ(calls.lines[1], "progression Complete Level_0003 score 0");
  // Only the beginning is compared, because thirty float steps of 0.1 need not add up to exactly
  // 3.
  EXPECT_TRUE(calls.lines[2].starts_with("design Time:Level_0003 = 3")) << calls.lines[2];
  EXPECT_EQ(calls.lines[3], "design ClaimableMoney:Level_0003 = 50");
  EXPECT_EQ(calls.lines[4], "design TotalMoney:Level_0003 = 150");
  EXPECT_EQ(calls.lines[5], "design Skip:Level_0003 = 0");
  EXPECT_EQ(calls.lines[6], "design Level_0003:boss = 1");
}

TEST_F(SdkTest, WithoutANetworkNothingIsAvailableAndEveryCallAnswers) {
  Internal::Advertisement::AdvertisementManager ads;
  int answers = 0;
  ads.Initialize();
  EXPECT_FALSE(ads.IsInterstitialAvailable());
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());
  ads.ShowBanner([&] { ++answers; });
  // Counts only an answer of false, so a total of 3 proves that both full-screen ads reported
  // failure and the banner's callback ran as well.
  ads.ShowInterstitial([&](bool r) { answers += !r; });
  ads.ShowRewardedVideo([&](bool r) { answers += !r; });
  EXPECT_EQ(answers, 3);
  EXPECT_FALSE(ads.IsSdkInitialized());
  EXPECT_TRUE(log.Contains("Advertisement configuration not present"));
  EXPECT_TRUE(log.Contains("Advertisement configuration no present"));
}

TEST_F(SdkTest, FullScreenAdsArePacedByTheInterstitialDelay) {
  Internal::Advertisement::AdvertisementManager ads(std::make_unique<hr::test::ManualAdNetwork>());
  // The manager owns the network. This reference is valid only while ads lives and keeps this
  // implementation.
  auto& net = *static_cast<hr::test::ManualAdNetwork*>(ads.Implementation());
  ads.Initialize();
  std::vector<bool> results;
  auto record = [&](bool r) { results.push_back(r); };

  ads.ShowInterstitial(record);
  net.FinishInterstitial(true);
  Advance(10);
  ads.ShowInterstitial(record);  // 10 s after the last one: refused at once
  // The count stays at 1 because the refusal happens in the manager, before the network is asked.
  // The caller still gets its answer, false.
  EXPECT_EQ(net.interstitialRequests, 1);
  EXPECT_EQ(results, (std::vector<bool>{true, false}));

  // A rewarded video that ended 5 s before blocks an interstitial too.
  Advance(30);
  // The interstitial ended 40 s ago by now, so a refusal 5 s after this video can only come from
  // the video.
  ads.ShowRewardedVideo(record);
  net.FinishRewarded(true);
  Advance(5);
  ads.ShowInterstitial(record);
  EXPECT_EQ(net.interstitialRequests, 1);
  // 5 + 26 makes 31 s since the video ended, which is enough. Together with the refusal at 10 s
  // this puts the delay above 10 and at most 31 seconds.
  Advance(26);
  ads.ShowInterstitial(record);
  EXPECT_EQ(net.interstitialRequests, 2);
}

TEST_F(SdkTest, TheBannerWaitsForTheNetworkAndShowsItsBackground) {
  SDKSetup::Setup();
  auto* sdkAds = CorvaneSDK::Advertisement();
  ASSERT_NE(sdkAds, nullptr);
  ASSERT_TRUE(sdkAds->BannerBackground);
  EXPECT_FALSE(sdkAds->BannerBackground->ActiveSelf());
  bool done = false;
  sdkAds->ShowBanner([&] { done = true; });
  Step(3);
  EXPECT_FALSE(done);  // no network: the request keeps waiting
  // The network is initialised before it is handed over, so the waiting request finds it ready
  // within the next two frames.
  auto net = std::make_unique<hr::test::ManualAdNetwork>();
  net->Initialize();
  Internal::CorvaneInternal::Advertisement().SetImplementation(std::move(net));
  Step(2);
  EXPECT_TRUE(done);
  EXPECT_TRUE(sdkAds->BannerDisplayed());
  EXPECT_TRUE(sdkAds->BannerBackground->ActiveSelf());
  // Exactly one ad event, although the request waited through several frames.
  EXPECT_EQ(calls.Starting("ad "), (std::vector<std::string>{"ad Show Banner default default"}));
  sdkAds->HideBanner();
  EXPECT_FALSE(sdkAds->BannerBackground->ActiveSelf());
}

TEST_F(SdkTest, CrossPromotionPlaceholders) {
  SDKSetup::Setup();
  auto* cp = CorvaneSDK::CrossPromo();
  bool called = false;
  // Without the cross promotion package the callback is not run, so a caller must not wait for it.
  // The two queries below answer true instead.
  cp->ShowGdpr([&] { called = true; });
  cp->ShowSquare();
  EXPECT_FALSE(called);
  EXPECT_TRUE(cp->GetGdprValue());
  EXPECT_TRUE(cp->CheckGdprCountry());
  EXPECT_TRUE(log.Contains("Cross Promo sdk is not imported, will return default value: true"));
}

}  // namespace
