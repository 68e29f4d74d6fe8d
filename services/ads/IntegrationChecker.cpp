/*
 * Shows a snapshot of service states and configured identifiers as rows of text.
 * IntegrationChecker passes open and close requests to Panel, which on opening takes the rows from
 * BuildRows and has the Title and Info templates clone themselves once per row. Closing destroys
 * the clones. Title copies are listed per template, while Info copies share one static list. The
 * values are read only while the panel opens, so it must be closed and opened again to refresh
 * them.
 */
#include "services/ads/IntegrationChecker.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"
#include "services/outside/OutsideServices.h"
#include "services/sdk/CorvaneInternal.h"
#include "services/sdk/SdkSettings.h"

namespace CorvaneTools::VelmoManager::IntegrationCheckers {

namespace {
// Only empties the static list on a process reset; it destroys no objects.
[[maybe_unused]] const bool kReset = hr::OnProcessReset("IntegrationCheckers::Info", [] { Info::clones.clear(); });
const char* YesNo(bool v) { return v ? "Yes" : "No"; }

template <class T>
T* CloneAtEnd(T& original) {
  hr::Transform* parent = original.GetGameObject().GetTransform().Parent();
  T* copy = hr::Instantiate(original, parent, false);
  if (!copy) return nullptr;
  // Panel::Build switches the templates off before copying them, so the copy has to be switched on
  // here.
  copy->GetGameObject().SetActive(true);
  // Placing each copy last keeps the sibling order equal to the order of BuildRows.
  copy->GetGameObject().GetTransform().SetAsLastSibling();
  return copy;
}
}  // namespace

std::vector<Row> BuildRows() {
  using Corvane::Internal::CorvaneInternal::ConfigurationObject;
  const Corvane::Internal::GameInfos& settings = ConfigurationObject();
  const Corvane::Internal::PlatformConfiguration& config = settings.GetConfigurationForCurrentPlatform();
  std::vector<Row> rows;
  auto title = [&](const char* t) { rows.push_back({true, t, {}}); };
  auto info = [&](const char* t, std::string v) { rows.push_back({false, t, std::move(v)}); };
  title("VELMO");
  info("Studio Name", settings.StudioName);
  info("Game Name", settings.GameName);
  info("State", Corvane::Internal::ToString(settings.GameState));
  title("FACEBOOK");
  info("Initialized", YesNo(Services::Current::SocialPlatform().IsInitialized()));
  // Shows the first configured ID only; the test is needed because front() on an empty vector is
  // undefined.
  info("App ID", config.FacebookAppIds.empty() ? std::string() : config.FacebookAppIds.front());
  title("GAME ANALYTICS");
  info("Initialized", YesNo(Services::Current::GameAnalytics().InitializeRequested()));
  info("Game Key", config.GameAnalyticsGameKey);
  info("Secret Key", YesNo(!config.GameAnalyticsSecretKey.empty()));
  title("APP FLYER");
  // The service reports being stopped, so the answer is inverted: not stopped reads "Yes".
  info("Initialized", YesNo(!Services::Current::Attribution().IsStopped()));
  info("App Key", config.AppsFlyerDevKey);
  info("App ID", config.AppsFlyerAppId);
  return rows;
}

Title::~Title() = default;
Info::~Info() = default;
Panel::~Panel() = default;

// Wraps the text, so "VELMO" becomes "-- VELMO --". Returns null, with nothing recorded, when
// cloning fails.
Title* Title::AddTitle(const std::string& t) {
  Title* copy = CloneAtEnd(*this);
  if (!copy) return nullptr;
  // The template alone keeps the list of copies, so a copy starts with none.
  copy->clones.clear();
  if (copy->title) copy->title->SetText("-- " + t + " --");
  clones.push_back(hr::Ref<Title>(copy));
  return copy;
}

// Destroys the whole object of each copy, not just the component, and skips references whose
// object has already gone.
void Title::ReleaseAll() {
  for (auto& c : clones)
    if (c) hr::Destroy(c->GetGameObject());
  clones.clear();
}

// A label gets a colon, so "App ID" becomes "App ID:", while an empty label stays empty.
Info* Info::AddInfo(const std::string& t, const std::string& v) {
  Info* copy = CloneAtEnd(*this);
  if (!copy) return nullptr;
  if (copy->title) copy->title->SetText(t.empty() ? std::string() : t + ":");
  if (copy->value) copy->value->SetText(v);
  clones.push_back(hr::Ref<Info>(copy));
  return copy;
}

// Static, so it releases the copies of every Info template, not those of one panel.
void Info::ReleaseAll() {
  for (auto& c : clones)
    if (c) hr::Destroy(c->GetGameObject());
  clones.clear();
}

void Panel::SetActive(bool value) {
  // Opening an open panel must not build a second set of rows, so a repeated value is ignored.
  if (value == isActivated) return;
  isActivated = value;
  if (value) {
    GetGameObject().SetActive(true);
    Build();
  } else {
    GetGameObject().SetActive(false);
    if (defaultTitle) defaultTitle->ReleaseAll();
    Info::ReleaseAll();
  }
}

// The templates are hidden so that only their copies show. A missing template drops the rows of
// its kind and leaves the others.
void Panel::Build() {
  if (defaultTitle) defaultTitle->GetGameObject().SetActive(false);
  if (defaultInfo) defaultInfo->GetGameObject().SetActive(false);
  for (const Row& row : BuildRows()) {
    if (row.isTitle) {
      if (defaultTitle) defaultTitle->AddTitle(row.title);
    } else if (defaultInfo) {
      defaultInfo->AddInfo(row.title, row.value);
    }
  }
}

}  // namespace CorvaneTools::VelmoManager::IntegrationCheckers

namespace CorvaneTools::VelmoManager {

IntegrationChecker::~IntegrationChecker() = default;

void IntegrationChecker::SetPanelActive(bool value) {
  if (checkerPanel) checkerPanel->SetActive(value);
}
// Decides from the panel's own flag, not from whether its object is active.
void IntegrationChecker::TogglePanel() {
  if (checkerPanel) checkerPanel->SetActive(!checkerPanel->IsActivated());
}

}  // namespace CorvaneTools::VelmoManager

HR_REFLECT(CorvaneTools::VelmoManager::IntegrationCheckers::Title) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(title);
}
// The static list of copies is runtime state and is left out of the reflected fields.
HR_REFLECT(CorvaneTools::VelmoManager::IntegrationCheckers::Info) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(title);
  HR_FIELD(value);
}
HR_REFLECT(CorvaneTools::VelmoManager::IntegrationCheckers::Panel) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(defaultTitle);
  HR_FIELD(defaultInfo);
  HR_METHOD(SetActive, "value");
}
HR_REFLECT(CorvaneTools::VelmoManager::IntegrationChecker) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(checkerPanel);
  HR_METHOD(SetPanelActive, "value");
  HR_METHOD(TogglePanel);
}
