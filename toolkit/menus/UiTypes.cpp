/*
 * Sets up the UI objects menus rely on: full-parent rectangles, touch blockers and canvases drawn
 * through a camera. MakeBlocker builds on Stretch, and ForceScreenSpaceCamera asks the replaceable
 * provider before the main UICamera.
 */
#include "toolkit/menus/UiTypes.h"

#include "engine/ui/UICamera.h"

namespace CorvaneTools::Menus::ui {

void Stretch(RectTransform& r) {
  r.SetAnchorMin({0, 0});
  r.SetAnchorMax({1, 1});
  r.SetPivot({0.5f, 0.5f});
  // With the anchors on the parent's corners, the size delta is added to the parent's size, so
  // zero means an exact fit.
  r.SetSizeDelta({0, 0});
  r.SetAnchoredPosition({0, 0});
}

void MakeBlocker(hr::GameObject& go, int sortingOrder) {
  Stretch(go.ReplaceTransform<RectTransform>());
  auto& canvas = go.AddComponent<hr::Canvas>();
  canvas.SetRenderMode(hr::Canvas::RenderMode::ScreenSpaceOverlay);
  canvas.SetOverrideSorting(true);
  canvas.SetSortingOrder(sortingOrder);
  go.AddComponent<hr::GraphicRaycaster>();
  auto& image = go.AddComponent<Image>();
  image.SetColor(hr::Color(0, 0, 0, 0));
  image.SetRaycastTarget(true);
}

std::function<hr::Camera*()>& MainUiCameraProvider() {
  static std::function<hr::Camera*()> provider;
  return provider;
}

void ForceScreenSpaceCamera(hr::GameObject& go, float planeDistance) {
  hr::Canvas* canvas = go.GetComponent<hr::Canvas>();
  const auto& provider = MainUiCameraProvider();
  hr::Camera* camera = nullptr;
  // An installed provider wins even when it returns null; the UICamera is not tried then.
  if (provider)
    camera = provider();
  else if (hr::UICamera* ui = hr::UICamera::MainInstance())
    camera = ui->Cam();
  if (!canvas || !camera) return;
  canvas->SetRenderMode(hr::Canvas::RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
  canvas->SetPlaneDistance(planeDistance);
}

}  // namespace CorvaneTools::Menus::ui
