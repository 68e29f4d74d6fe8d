#include "game/flow/SceneContent.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UICamera.h"
#include "game/flow/FlowServices.h"
#include "game/flow/GameScreens.h"
#include "game/flow/GameStartup.h"
#include "game/flow/MainContext.h"
#include "toolkit/levels/SceneLoader.h"
#include "toolkit/menus/ScreenBuilders.h"

namespace SceneContent {

using namespace CorvaneTools;

namespace {
constexpr int kUiLayer = 5;

// "scoreMenu" -> "ScoreMenu": the menus are named after their MenuList fields.
std::string ObjectName(const char* field) {
  std::string name = field;
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

LevelManager::EScene SceneOf(const std::string& name) {
  if (name == "Menus") return LevelManager::EScene::Menus;
  if (name == "Level") return LevelManager::EScene::Level;
  return LevelManager::EScene::Main;
}
}  // namespace

void BuildMainScreens() {
  Menus::BuildSplashScreen();
  Menus::BuildSceneLoadingScreen();
  // The wipe lives beside the main context, so a reload of Menus and Level happens behind it.
  Menus::BuildUnMaskTransition();
}

void BuildMenusScene(hr::Scene&) {
  // The camera the menus are drawn through: an overlay (only drawn when a base camera stacks it), so it
  // adds no scene pass of its own; it sees only the UI layer.
  hr::GameObject& uiCameraGo = hr::GameObject::Create("UICamera");
  uiCameraGo.SetLayer(kUiLayer);
  auto& uiCamera = uiCameraGo.AddComponent<hr::Camera>();
  uiCamera.renderType = hr::Camera::RenderType::Overlay;
  uiCamera.clearFlags = hr::Camera::ClearFlags::Depth;
  uiCamera.cullingMask = 1 << kUiLayer;
  uiCameraGo.AddComponent<hr::UICamera>().isMainUICamera = true;

  std::vector<std::string> names;
  for (const auto& [field, member] : Menus::MenuList::Fields()) names.push_back(ObjectName(field));
  Menus::MenuManager& manager = Menus::BuildMenuManager(names, 100, GameScreens::AddMenu);
  // The manager registers its menus when it wakes, after the scene is built: bind by object name.
  for (Menus::Menu* menu : manager.GetGameObject().GetComponentsInChildren<Menus::Menu>(true))
    for (const auto& [field, member] : Menus::MenuList::Fields())
      if (menu->ID() == ObjectName(field)) manager.menuList.*member = menu;
  GameScreens::Fill(manager);
}

void InstallFlowServices() {
  FlowServices::Services& s = FlowServices::Current();
  s.findSplashScreen = []() -> hr::Behaviour* { return Menus::SplashScreen::Find(); };
  s.showSplashScreenAndDo = [](hr::Behaviour& splash, std::function<void()> atEnd) {
    if (auto* screen = dynamic_cast<Menus::SplashScreen*>(&splash))
      screen->ShowSplashScreenAndDo(std::move(atEnd));
    else if (atEnd)
      atEnd();
  };
  s.enableSplashScreen = [](hr::Behaviour& splash, bool value) {
    if (auto* screen = dynamic_cast<Menus::SplashScreen*>(&splash)) screen->EnableSplashScreen(value);
  };
  s.findLoadingScreen = []() -> hr::Behaviour* { return hr::FindObjectOfType<Menus::SceneLoadingScreen>(true); };
  s.loadScenes = [](FlowServices::SceneLoadRequest request) {
    std::vector<LevelManager::EScene> scenes;
    for (const std::string& name : request.scenes) scenes.push_back(SceneOf(name));
    auto* screen = dynamic_cast<Menus::SceneLoadingScreen*>(request.loadingScreen.Get());
    auto loader = LevelManager::MultipleSceneLoader::Create(
        std::move(request.endAction), std::move(scenes), static_cast<int>(SceneOf(request.activeScene)),
        static_cast<int>(SceneOf(request.sceneUsingLoadingScreen)), screen, hr::FindObjectOfType<MainContext>());
    loader->Load();
  };
  s.unmaskOut = [] {
    if (Menus::UnMaskTransition* unmask = Menus::UnMaskTransition::Instance()) unmask->Out({}, true);
  };
  s.unmaskIn = [](std::function<void()> atEnd, bool force) {
    Menus::UnMaskTransition* unmask = Menus::UnMaskTransition::Instance();
    if (!unmask) return false;
    unmask->In(std::move(atEnd), force);
    return true;
  };
}

void Register(hr::Engine& engine) {
  engine.Scenes().RegisterBuilder("Main", [](hr::Scene& scene) {
    // The screens first: the main context looks for the splash screen as soon as it wakes.
    BuildMainScreens();
    GameStartup::BuildMainScene(scene);
  });
  engine.Scenes().RegisterBuilder("Menus", BuildMenusScene);
  InstallFlowServices();
}

}  // namespace SceneContent
