// Builders for the framework's screens, made in code until they come from content files: the
// splash, the loading screen, the screen wipe and a menu manager with plain menus. Each screen is a
// root overlay canvas laid out for a 1080 x 1920 reference and scaled to the screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Text.h"
#include "toolkit/menus/MenuManager.h"
#include "toolkit/menus/SceneLoadingScreen.h"
#include "toolkit/menus/UnMaskTransition.h"

namespace CorvaneTools::Menus {

// A root object with an overlay canvas, its scaler and a raycaster, and a rectangle transform.
hr::GameObject& CreateOverlayCanvas(const std::string& name, int sortingOrder, hr::Transform* parent = nullptr);
// A child with a rectangle transform stretched over its parent.
hr::GameObject& CreateStretchedChild(const std::string& name, hr::Transform& parent);
// A child rectangle of the given size, anchored at (ax, ay) of its parent and offset by position.
hr::GameObject& CreateRectChild(const std::string& name, hr::Transform& parent, hr::Vector2 anchor, hr::Vector2 size,
                                hr::Vector2 position = {0, 0});
// A plain (or rounded) rectangle image that lets touches through.
Image& AddImage(hr::GameObject& go, hr::Color color, float cornerRadius = 0);
// A centred single-line label that lets touches through.
hr::Text& AddText(hr::GameObject& go, const std::string& text, float size, hr::Color color, bool bold);

struct SplashLook {
  std::string title = "HOOP RUN";
  hr::Color background{1.0f, 0.478f, 0.102f, 1};  // #FF7A1A
  hr::Color titleColor = hr::Color::white();
  float titleSize = 150;
  hr::Color ballFill{1.0f, 0.62f, 0.30f, 1};
  hr::Color ballSeams{0.478f, 0.180f, 0.0f, 1};  // #7A2E00
  float duration = 1.5f;
  int sortingOrder = 900;
};
// "SplashScreen" with its splash object (inactive until shown).
SplashScreen& BuildSplashScreen(const SplashLook& look = {});

struct LoadingLook {
  hr::Color background{0.059f, 0.090f, 0.165f, 1};  // #0F172A
  hr::Color barBack{0.118f, 0.161f, 0.231f, 1};     // #1E293B
  hr::Color barFill{1.0f, 0.478f, 0.102f, 1};
  hr::Color label = hr::Color::white();
  std::string text = "LOADING";
  float waitingTimeAfterComplete = 0.6f;
  int sortingOrder = 800;
};
// "SceneLoadingScreen": the fade image, and the panel with a spinning ball over the progress bar.
SceneLoadingScreen& BuildSceneLoadingScreen(const LoadingLook& look = {});

struct UnMaskLook {
  hr::Color cover{0.059f, 0.090f, 0.165f, 1};  // #0F172A
  float shapeSize = 240;                       // units across the see-through disc at scale 1
  hr::Vector2 scaleLimits{0, 10};
  hr::Vector2 rotationAngleLimits{0, 150};
  float inDuration = 0.35f;
  float outDuration = 0.6f;
  hr::Ease easing = hr::Ease::InOutCubic;
  int sortingOrder = 2000;
};
// "UnMaskTransition" with its cover and see-through shape.
UnMaskTransition& BuildUnMaskTransition(const UnMaskLook& look = {});

// Adds the menu component for a screen name to its canvas object (a plain Menu when none is given).
using MenuFactory = std::function<Menu&(hr::GameObject& canvas, const std::string& name)>;
// "MenuManager" with one menu per name (in that order), each on its own overlay canvas with an
// empty stretched body; default transitions pop in and fade out in 0.25 s.
MenuManager& BuildMenuManager(const std::vector<std::string>& menuNames, int firstSortingOrder = 100,
                              const MenuFactory& makeMenu = {});

}  // namespace CorvaneTools::Menus
