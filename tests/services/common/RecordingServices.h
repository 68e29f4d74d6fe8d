// Stand-ins for the outside services that keep every call as a line of text, for tests to compare,
// and an ad network whose completions the test hands out.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

#include "services/outside/OutsideServices.h"
#include "services/sdk/AdvertisementBase.h"

namespace hr::test {

// One list shared by the recorders, so calls to different services stay in the order they were
// made. The recorders hold a reference to it, so it has to outlive them.
struct ServiceCalls {
  std::vector<std::string> lines;
  // Only the lines that start with `prefix`.
  std::vector<std::string> Starting(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.starts_with(prefix)) out.push_back(l);
    return out;
  }
  void Clear() { lines.clear(); }
};

// Writes each call as one line with a fixed first word, "design", "progression" or "ad". Tests
// compare these lines literally and filter by their start, so a change of wording or spacing here
// breaks them.
class RecordingGameAnalytics : public Services::IGameAnalytics {
 public:
  explicit RecordingGameAnalytics(ServiceCalls& calls) : calls_(calls) {}
  void Initialize() override {
    requested_ = true;
    calls_.lines.push_back("ga init");
  }
  bool InitializeRequested() const override { return requested_; }
  void DesignEvent(const std::string& name) override { calls_.lines.push_back("design " + name); }
  void DesignEvent(const std::string& name, float value) override {
    // The shortest form of the number is written: 50 gives "= 50" and 1.75 gives "= 1.75".
    calls_.lines.push_back(fmt::format("design {} = {}", name, value));
  }
  void ProgressionEvent(Services::ProgressionStatus status, const std::string& p1, const std::string& p2,
                        std::optional<int32_t> score) override {
    std::string l = fmt::format("progression {} {}", Services::ToString(status), p1);
    // Optional parts are left out when absent, so a level alone gives "progression Start
    // Level_0003" with no trailing space. A score of 0 is still written, since the test is for
    // presence and not for value.
    if (!p2.empty()) l += " " + p2;
    if (score) l += fmt::format(" score {}", *score);
    calls_.lines.push_back(l);
  }
  void AdEvent(Services::AdAction action, Services::AdType type, const std::string& network,
               const std::string& placement) override {
    calls_.lines.push_back(
        fmt::format("ad {} {} {} {}", Services::ToString(action), Services::ToString(type), network, placement));
  }

 private:
  ServiceCalls& calls_;
  bool requested_ = false;
};

class RecordingAttribution : public Services::IAttribution {
 public:
  explicit RecordingAttribution(ServiceCalls& calls) : calls_(calls) {}
  // The first argument is left unnamed and stays out of the line; the app id is what gets
  // recorded.
  void Initialize(const std::string&, const std::string& appId) override { calls_.lines.push_back("af init " + appId); }
  void Start() override {
    started_ = true;
    calls_.lines.push_back("af start");
  }
  // Stopped until Start is called; Initialize alone does not change it.
  bool IsStopped() const override { return !started_; }
  void SendEvent(const std::string& name, const std::map<std::string, std::string>& params) override {
    std::string l = "af " + name;
    // The map iterates in key order, so the line does not depend on the order in which the
    // parameters were added.
    for (const auto& [k, v] : params) l += " " + k + "=" + v;
    calls_.lines.push_back(l);
  }

 private:
  ServiceCalls& calls_;
  bool started_ = false;
};

// Installs both recorders on `calls` (the process reset puts the local stand-ins back).
inline void RecordServices(ServiceCalls& calls) {
  Services::Current::Install(std::make_unique<RecordingGameAnalytics>(calls));
  Services::Current::Install(std::make_unique<RecordingAttribution>(calls));
}

// An ad network that is always initialised and keeps each request's completion for the test.
class ManualAdNetwork : public Corvane::Internal::Advertisement::AdvertisementBase {
 public:
  // Tests flip these directly; the controller sees a change the next time it asks.
  bool interstitialAvailable = true, rewardedAvailable = true;
  // One slot for each kind of ad: a second request before the first is finished replaces its
  // completion, which then never runs.
  std::function<void(bool)> pendingInterstitial, pendingRewarded;
  std::function<void()> pendingBanner;
  int interstitialRequests = 0, rewardedRequests = 0, bannerRequests = 0;
  bool completeAtOnce = false;  // complete every request inside the call, with true

  void Initialize() override { IsInitialized = true; }
  bool IsInterstitialAvailable() override { return interstitialAvailable; }
  void ShowInterstitial(std::function<void(bool)> done) override {
    ++interstitialRequests;
    // The completion runs before this returns and nothing is left pending, so a later
    // FinishInterstitial does nothing. The request is counted either way.
    if (completeAtOnce) return done(true);
    pendingInterstitial = std::move(done);
  }
  bool IsRewardedVideoAvailable() override { return rewardedAvailable; }
  void ShowRewardedVideo(std::function<void(bool)> done) override {
    ++rewardedRequests;
    if (completeAtOnce) return done(true);
    pendingRewarded = std::move(done);
  }
  void ShowBanner(std::function<void()> shown) override {
    ++bannerRequests;
    // Banners report back inside the call, whatever completeAtOnce says. The check matters because
    // calling an empty std::function throws.
    if (shown) shown();
  }
  void HideBanner(std::function<void()> hidden) override {
    if (hidden) hidden();
  }
  void ShowTestSuite() override {}
  void RefreshUserConsent(bool) override {}
  void FinishInterstitial(bool r) {
    // Moved out and cleared before the call, so a completion that requests another ad can store a
    // new one without it being wiped afterwards. The explicit nullptr is needed because a
    // moved-from std::function is in an unspecified state. Finishing twice, or with nothing
    // pending, does nothing.
    auto f = std::move(pendingInterstitial);
    pendingInterstitial = nullptr;
    if (f) f(r);
  }
  void FinishRewarded(bool r) {
    // Taken out before the call for the same reason as for the interstitial: the completion may
    // ask for the next video.
    auto f = std::move(pendingRewarded);
    pendingRewarded = nullptr;
    if (f) f(r);
  }
};

}  // namespace hr::test
