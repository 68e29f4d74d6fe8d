/*
 * Assembles complete screens from objects and components and returns the component that drives
 * each one. The small helpers create an object, swap in a RectTransform and only then attach it;
 * the Build functions combine them, fill in the look and wire the references the driving component
 * needs. The splash, cover and ball discs draw through their own UI source instead of a canvas
 * image, so they are given the canvas's sorting order separately.
 */
#include "toolkit/menus/ScreenBuilders.h"

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "toolkit/menus/SafeArea.h"
#include "toolkit/menus/SeamedDisc.h"
#include "toolkit/menus/Transitions.h"

namespace CorvaneTools::Menus {

hr::GameObject& CreateOverlayCanvas(const std::string& name, int sortingOrder, hr::Transform* parent) {
  hr::GameObject& go = hr::GameObject::Create(name);
  // Swapped before anything else uses the transform; the lines below fetch it anew instead of
  // keeping a reference to the replaced one.
  go.ReplaceTransform<RectTransform>();
  if (parent) go.GetTransform().SetParent(parent, false);
  auto& canvas = go.AddComponent<hr::Canvas>();
  canvas.SetRenderMode(hr::Canvas::RenderMode::ScreenSpaceOverlay);
  canvas.SetSortingOrder(sortingOrder);
  canvas.SetOverrideSorting(true);
  auto& scaler = go.AddComponent<hr::CanvasScaler>();
  scaler.referenceResolution = {1080, 1920};
  scaler.matchWidthOrHeight = 0.5f;
  go.AddComponent<hr::GraphicRaycaster>();
  return go;
}

hr::GameObject& CreateStretchedChild(const std::string& name, hr::Transform& parent) {
  hr::GameObject& go = hr::GameObject::Create(name);
  auto& rect = go.ReplaceTransform<RectTransform>();
  go.GetTransform().SetParent(&parent, false);
  ui::Stretch(rect);
  return go;
}

hr::GameObject& CreateRectChild(const std::string& name, hr::Transform& parent, hr::Vector2 anchor, hr::Vector2 size,
                                hr::Vector2 position) {
  hr::GameObject& go = hr::GameObject::Create(name);
  auto& rect = go.ReplaceTransform<RectTransform>();
  go.GetTransform().SetParent(&parent, false);
  // With both anchors on one point the size delta is the real size, and the position runs from
  // that point to the centre. Size 720 x 36 at (0, -60) from the middle of a 1080 x 1920 parent
  // covers x 180 to 900 and y 882 to 918.
  rect.SetAnchorMin(anchor);
  rect.SetAnchorMax(anchor);
  rect.SetPivot({0.5f, 0.5f});
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return go;
}

Image& AddImage(hr::GameObject& go, hr::Color color, float cornerRadius) {
  auto& image = go.AddComponent<Image>();
  image.SetColor(color);
  image.SetCornerRadius(cornerRadius);
  image.SetRaycastTarget(false);
  return image;
}

hr::Text& AddText(hr::GameObject& go, const std::string& text, float size, hr::Color color, bool bold) {
  auto& label = go.AddComponent<hr::Text>();
  label.SetText(text);
  label.SetFontSize(size);
  label.SetColor(color);
  label.SetBold(bold);
  label.SetAlignment(hr::Text::Alignment::Center);
  label.SetWordWrapping(false);
  label.SetRaycastTarget(false);
  return label;
}

namespace {
SeamedDisc& AddBall(hr::GameObject& go, hr::Color fill, hr::Color seams, int sortingOrder) {
  auto& disc = go.AddComponent<SeamedDisc>();
  disc.mode = SeamedDisc::Mode::Disc;
  disc.fillColor = fill;
  disc.seamColor = seams;
  disc.sortingOrder = sortingOrder;
  return disc;
}
}  // namespace

SplashScreen& BuildSplashScreen(const SplashLook& look) {
  // Lives until the function returns and so spans the fields set after AddComponent.
  // SeamedDisc::OnEnable reads sortingOrder and BounceOnce::OnEnable reads height, so both must be
  // set before those run.
  hr::Engine::Batch batch(hr::Engine::Current());
  hr::GameObject& root = hr::GameObject::Create("SplashScreen");
  // The component sits on the root and switches the canvas below it. On the canvas itself it would
  // be inactive when asked to show the splash, and could not start its routine.
  auto& splash = root.AddComponent<SplashScreen>();
  splash.splashDuration = look.duration;
  hr::GameObject& canvas = CreateOverlayCanvas("Splash", look.sortingOrder, &root.GetTransform());
  AddImage(CreateStretchedChild("Background", canvas.GetTransform()), look.background);
  constexpr float kTitleY = 120, kTitleHeight = 220, kBall = 170, kBallRest = -260;
  AddText(CreateRectChild("Title", canvas.GetTransform(), {0.5f, 0.5f}, {1000, kTitleHeight}, {0, kTitleY}), look.title,
          look.titleSize, look.titleColor, true);
  hr::GameObject& ball = CreateRectChild("Ball", canvas.GetTransform(), {0.5f, 0.5f}, {kBall, kBall}, {0, kBallRest});
  AddBall(ball, look.ballFill, look.ballSeams, look.sortingOrder);
  // The ball is drawn over the canvas: it drops from just under the title's box, never across the letters.
  auto& bounce = ball.AddComponent<BounceOnce>();
  // The bounce ends early and the ball rests for the last quarter: with 1.5 s it moves for 1.125
  // s.
  bounce.duration = look.duration * 0.75f;
  // The title's box ends at 120 - 110 = 10. The ball's centre must start half a ball below that,
  // at -75, which is 185 above its rest at -260.
  bounce.height = (kTitleY - kTitleHeight / 2) - kBall / 2 - kBallRest;
  // Activating the canvas later enables the ball, which starts the drop, so the bounce begins with
  // the splash and not at build time.
  canvas.SetActive(false);
  splash.splash = &canvas;
  return splash;
}

SceneLoadingScreen& BuildSceneLoadingScreen(const LoadingLook& look) {
  hr::Engine::Batch batch(hr::Engine::Current());
  hr::GameObject& root = CreateOverlayCanvas("SceneLoadingScreen", look.sortingOrder);
  // Starts hidden until Show. The group must be on the same object as SceneLoadingScreen, which
  // looks it up there and does nothing without it.
  root.AddComponent<CanvasGroup>().SetAlpha(0);
  auto& screen = root.AddComponent<SceneLoadingScreen>();
  screen.waitingTimeAfterComplete = look.waitingTimeAfterComplete;

  hr::GameObject& panel = CreateStretchedChild("LoadingPanel", root.GetTransform());
  // A group of its own lets the panel fade without touching the screen-wide fade image, which is a
  // sibling and not a child.
  auto& panelGroup = panel.AddComponent<CanvasGroup>();
  auto& panelFader = panel.AddComponent<CanvasFader>();
  panelFader._renderer = &panelGroup;
  panelFader.AutoInit = false;  // the screen initialises its faders
  screen.loadingScreenFader = &panelFader;
  AddImage(CreateStretchedChild("Background", panel.GetTransform()), look.background);
  hr::GameObject& ball = CreateRectChild("Ball", panel.GetTransform(), {0.5f, 0.5f}, {200, 200}, {0, 150});
  AddBall(ball, {1.0f, 0.478f, 0.102f, 1}, {0.478f, 0.180f, 0.0f, 1}, look.sortingOrder);
  ball.AddComponent<Spinner>();
  AddImage(CreateRectChild("BarBack", panel.GetTransform(), {0.5f, 0.5f}, {720, 36}, {0, -60}), look.barBack, 18);
  // The same rectangle as the back, so the fill amount alone sets the visible length: 0.25 shows
  // 180 of the 720 units.
  hr::GameObject& fill = CreateRectChild("BarFill", panel.GetTransform(), {0.5f, 0.5f}, {720, 36}, {0, -60});
  Image& bar = AddImage(fill, look.barFill, 18);
  bar.SetType(Image::Type::Filled);
  bar.SetFillMethod(Image::FillMethod::Horizontal);
  bar.SetFillOrigin(0);
  bar.SetFillAmount(0);
  screen.progressBar = &bar;
  AddText(CreateRectChild("Label", panel.GetTransform(), {0.5f, 0.5f}, {720, 80}, {0, -150}), look.text, 44, look.label,
          true);

  // The screen-wide fade, over the panel.
  hr::GameObject& fade = CreateStretchedChild("Fade", root.GetTransform());
  auto& fadeImage = AddImage(fade, look.background);
  auto& fadeFader = fade.AddComponent<ImageFader>();
  fadeFader._renderer = &fadeImage;
  fadeFader.AutoInit = false;
  screen.transitionFader = &fadeFader;
  return screen;
}

UnMaskTransition& BuildUnMaskTransition(const UnMaskLook& look) {
  hr::Engine::Batch batch(hr::Engine::Current());
  hr::GameObject& root = hr::GameObject::Create("UnMaskTransition");
  auto& unmask = root.AddComponent<UnMaskTransition>();
  hr::GameObject& display = CreateOverlayCanvas("Cover", look.sortingOrder, &root.GetTransform());
  // The cover itself swallows touches while it is up.
  auto& blocker = CreateStretchedChild("TouchBlocker", display.GetTransform()).AddComponent<Image>();
  // Made without AddImage, which would let touches through. It is fully transparent because the
  // disc below paints the visible cover.
  blocker.SetColor(hr::Color(0, 0, 0, 0));
  hr::GameObject& shape =
      CreateRectChild("Shape", display.GetTransform(), {0.5f, 0.5f}, {look.shapeSize, look.shapeSize});
  auto& disc = shape.AddComponent<SeamedDisc>();
  disc.mode = SeamedDisc::Mode::Cover;
  // No seam colour is set: in Cover mode the seams are drawn in the fill colour.
  disc.fillColor = look.cover;
  disc.seamWidth = 0.05f;
  disc.sortingOrder = look.sortingOrder;
  unmask.display = &display;
  unmask.transformTarget = &shape.GetTransform();
  // The scale sizes the hole. At 0 the cover is closed; at 10 the default shape of 240 has a
  // radius of 1200, more than the 1102 or so from the middle of a 1080 x 1920 screen to its
  // corner, so nothing of the cover is left there.
  unmask.scaleLimits = look.scaleLimits;
  unmask.rotationAngleLimits = look.rotationAngleLimits;
  unmask.inDuration = look.inDuration;
  unmask.outDuration = look.outDuration;
  unmask.easing = look.easing;
  return unmask;
}

MenuManager& BuildMenuManager(const std::vector<std::string>& menuNames, int firstSortingOrder,
                              const MenuFactory& makeMenu) {
  hr::Engine::Batch batch(hr::Engine::Current());
  hr::GameObject& root = hr::GameObject::Create("MenuManager");
  auto& manager = root.AddComponent<MenuManager>();
  auto pop = std::make_shared<Transitions::Pop>();
  pop->_popProperties.FromScale = {0.9f, 0.9f, 1};
  pop->_popProperties.ToScale = {1, 1, 1};
  // One transition object is handed to the manager for all its menus, not one per menu.
  manager.transitionIn = pop;
  auto fade = std::make_shared<Transitions::Fade>();
  fade->_fromAlpha = 1;
  fade->_toAlpha = 0;
  manager.transitionOut = fade;
  int order = firstSortingOrder;
  for (const std::string& name : menuNames) {
    // Orders rise with the position in the list: three names from 100 get 100, 101 and 102, so
    // later menus lie above earlier ones.
    hr::GameObject& go = CreateOverlayCanvas(name, order++, &root.GetTransform());
    // The factory runs before the body exists and must not rely on it; menu.body is set at the end
    // of the loop.
    Menu& menu = makeMenu ? makeMenu(go, name) : go.AddComponent<Menu>();
    hr::GameObject& bodyGo = CreateStretchedChild("Body", go.GetTransform());
    auto& body = bodyGo.AddComponent<Body>();
    body.rectTransform = &static_cast<RectTransform&>(bodyGo.GetTransform());
    body.canvasGroup = &bodyGo.AddComponent<CanvasGroup>();
    // What a menu shows stays clear of a notch, a home bar or a banner.
    bodyGo.AddComponent<Utils::SafeArea>();
    menu.body = &body;
  }
  return manager;
}

}  // namespace CorvaneTools::Menus
