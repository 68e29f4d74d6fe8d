/*
 * Assembles two object trees in code: the advertisement controller with its loading cover, and the
 * integration checker with its panel. In both, the root carries the controlling component and
 * stays active, while the overlay canvas below it is switched off before the root is returned.
 * Components are tied together with refs while the tree is built.
 */
#include "services/ads/AdsScreens.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/ads/Advertisement.h"
#include "services/ads/IntegrationChecker.h"
#include "toolkit/menus/ScreenBuilders.h"

namespace CorvaneTools::VelmoManager {

namespace {
constexpr int kLoadingBackgroundOrder = 9000;  // over every screen, under the placeholder ad's own canvas order
// Above the loading background's 9000, so the checker's panel covers it when both are shown.
constexpr int kCheckerOrder = 9500;
const hr::Color kCover{0.06f, 0.09f, 0.16f, 0.92f};
}  // namespace

hr::GameObject& BuildAdvertisementController() {
  using namespace CorvaneTools::Menus;
  hr::GameObject& go = hr::GameObject::Create("Advertisement");
  Advertisement& ads = go.AddComponent<Advertisement>();
  ads.initializeOnStart = true;

  // The canvas is a child and not the root itself, so hiding it leaves the Advertisement
  // component's object active.
  hr::GameObject& bg = CreateOverlayCanvas("LoadingAdsBackground", kLoadingBackgroundOrder, &go.GetTransform());
  // As a raycast target over the whole canvas, the cover catches touches that would otherwise
  // reach the screens underneath.
  AddImage(CreateStretchedChild("Cover", bg.GetTransform()), kCover).SetRaycastTarget(true);
  AddText(CreateRectChild("Label", bg.GetTransform(), {0.5f, 0.5f}, {800, 120}), "Loading...", 64, hr::Color::white(),
          true);
  auto& background = bg.AddComponent<LoadingAdsBackground>();
  hr::GameObject& close = CreateRectChild("Close", bg.GetTransform(), {0, 1}, {120, 120}, {90, -150});
  AddImage(close, {1, 1, 1, 0.25f}, 60).SetRaycastTarget(true);
  AddText(CreateStretchedChild("X", close.GetTransform()), "X", 64, hr::Color::white(), true);
  // The listener holds a ref and tests it, so a click after the background is destroyed does
  // nothing.
  hr::Ref<LoadingAdsBackground> target(&background);
  close.AddComponent<hr::Button>().onClick.AddListener([target] {
    if (target) target->ButtonClose();
  });
  bg.SetActive(false);
  return go;
}

hr::GameObject& BuildIntegrationChecker() {
  using namespace CorvaneTools::Menus;
  hr::GameObject& go = hr::GameObject::Create("IntegrationChecker");
  IntegrationChecker& checker = go.AddComponent<IntegrationChecker>();
  hr::GameObject& canvas = CreateOverlayCanvas("IntegrationPanel", kCheckerOrder, &go.GetTransform());
  AddImage(CreateStretchedChild("Cover", canvas.GetTransform()), kCover).SetRaycastTarget(true);
  hr::GameObject& list = CreateStretchedChild("Rows", canvas.GetTransform());
  auto& layout = list.AddComponent<hr::VerticalLayoutGroup>();
  // The gap between rows, which the layout group stacks vertically.
  layout.spacing = 8;
  auto& panel = canvas.AddComponent<IntegrationCheckers::Panel>();

  hr::GameObject& title = CreateRectChild("Title", list.GetTransform(), {0.5f, 1}, {1000, 90});
  auto& titleRow = title.AddComponent<IntegrationCheckers::Title>();
  // The title's text sits on the row object itself, while the info row below needs two texts and
  // gives each its own child.
  titleRow.title = hr::Ref<hr::Text>(&AddText(title, "", 52, {1, 0.83f, 0.0f, 1}, true));
  hr::GameObject& info = CreateRectChild("Info", list.GetTransform(), {0.5f, 1}, {1000, 64});
  auto& infoRow = info.AddComponent<IntegrationCheckers::Info>();
  // Label and value are anchored at 250 and 750 of the row's 1000 units; at 480 wide each, 20
  // units stay free between them.
  infoRow.title = hr::Ref<hr::Text>(&AddText(CreateRectChild("Label", info.GetTransform(), {0.25f, 0.5f}, {480, 64}),
                                             "", 40, hr::Color::white(), false));
  infoRow.value = hr::Ref<hr::Text>(&AddText(CreateRectChild("Value", info.GetTransform(), {0.75f, 0.5f}, {480, 64}),
                                             "", 40, hr::Color::white(), true));
  // The panel receives both rows as its defaults. Their texts are empty, so they are switched off
  // below and do not show as blank lines.
  panel.defaultTitle = hr::Ref<IntegrationCheckers::Title>(&titleRow);
  panel.defaultInfo = hr::Ref<IntegrationCheckers::Info>(&infoRow);
  title.SetActive(false);
  info.SetActive(false);
  // The checker gets the panel directly, so it does not have to search for it on a canvas that
  // starts switched off.
  checker.checkerPanel = hr::Ref<IntegrationCheckers::Panel>(&panel);
  canvas.SetActive(false);
  return go;
}

}  // namespace CorvaneTools::VelmoManager
