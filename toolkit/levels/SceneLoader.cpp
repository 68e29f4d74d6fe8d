/*
 * Loads and unloads scenes by build index, singly or as a group. A single asynchronous load runs
 * as a routine on a host component: it holds back activation, drives an optional loading screen,
 * then raises its events and runs its end action. In a group, each loader marks its scene as
 * loaded and then asks the group whether all are in; the last one triggers the group's end action.
 * Lifetime matters throughout: a running routine holds its loader, the loader holds its group, and
 * Dispose lets go.
 */
#include "toolkit/levels/SceneLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"

namespace CorvaneTools::LevelManager {

const char* ToString(EScene scene) {
  switch (scene) {
    case EScene::Main:
      return "Main";
    case EScene::Menus:
      return "Menus";
    case EScene::Level:
      return "Level";
  }
  return "Unknown";
}

namespace {
hr::SceneManager& Scenes() { return hr::Engine::Current().Scenes(); }

// "Level", or "index 7" for a value outside the enumeration.
std::string Describe(EScene scene) {
  const int index = static_cast<int>(scene);
  // Takes the named values to run from 0 up to Level, so Level has to stay the highest.
  return index >= 0 && index <= static_cast<int>(EScene::Level) ? ToString(scene) : fmt::format("index {}", index);
}
}  // namespace

// Created on first use, so code running during static initialisation can already subscribe.
hr::Event<EScene>& SceneLoader::OnSceneLoad() {
  static hr::Event<EScene> event;
  return event;
}

SceneLoader::SceneLoader(hr::Behaviour* host, Callback atEnd, Menus::SceneLoadingScreen* screen, bool hideAtEnd)
    : mono(host), loadingScreen(screen), atSceneLoadEnd(std::move(atEnd)), hideLoadingScreenAtEnd(hideAtEnd) {}

SceneLoader::SceneLoader(hr::Behaviour* host, Callback atEnd, Progress onProgress)
    : mono(host), atSceneLoadEnd(std::move(atEnd)), onSceneLoadProgress(std::move(onProgress)) {}

float SceneLoader::MapProgress(float engineProgress) { return std::clamp(engineProgress / 0.9f, 0.0f, 1.0f); }

void SceneLoader::Dispose() {
  atSceneLoadEnd = nullptr;
  OnSceneLoadEnd.Clear();
  owner_.reset();
}

void SceneLoader::LoadAsyncAdditiveScene(EScene eScene, hr::LoadSceneMode mode, bool makeActiveScene,
                                         bool forceUnloadExisting) {
  hr::Behaviour* host = mono.Get();
  if (!host) {
    hr::Log::Errorf("SceneLoader: no host to load the scene {} on", ToString(eScene));
    return;
  }
  // Gives null, not an exception, when no shared_ptr holds this loader, so the mistake can be
  // logged.
  std::shared_ptr<SceneLoader> self = weak_from_this().lock();
  if (!self) {
    hr::Log::Errorf("SceneLoader: the loader of scene {} must be held by a shared_ptr to load", ToString(eScene));
    return;
  }
  // The routine takes the shared pointer with it, so the caller may drop the loader at once.
  host->StartCoroutine(Run(std::move(self), eScene, mode, makeActiveScene, forceUnloadExisting));
}

hr::Routine SceneLoader::Run(std::shared_ptr<SceneLoader> self, EScene scene, hr::LoadSceneMode mode, bool makeActive,
                             bool forceUnload) {
  // Ends the loader however the routine ends, so what it holds is let go even if its host dies.
  struct DisposeOnExit {
    // A raw pointer is enough: the routine's locals are destroyed before its parameters, so self
    // is still held when this runs.
    SceneLoader* loader;
    ~DisposeOnExit() { loader->Dispose(); }
  } guard{self.get()};
  const int index = static_cast<int>(scene);

  // Waits for the old copy to go before loading, so the two do not exist side by side.
  if (forceUnload && Scenes().GetSceneByBuildIndex(index)) {
    auto unload = Scenes().UnloadSceneAsync(index);
    while (!unload->IsDone()) co_await hr::NextFrame;
  }

  auto op = Scenes().LoadSceneAsync(index, mode);
  op->allowSceneActivation = false;
  // A load that failed (an index outside the build list, content that would not build) is no
  // loaded scene: nobody is told it is in, and the end action, which expects it, does not run.
  auto reportFailure = [&] {
    hr::Log::Errorf("SceneLoader: scene {} failed to load; its end action does not run", Describe(scene));
  };
  if (op->Failed()) {
    reportFailure();
    co_return;
  }
  // Kept as a Ref and fetched again after waits, since the screen may be destroyed while the
  // routine is suspended.
  hr::Ref<Menus::SceneLoadingScreen> screen = self->loadingScreen;
  if (Menus::SceneLoadingScreen* s = screen.Get()) {
    if (Menus::ImageFader* f = s->transitionFader.Get()) f->SetFadeTo(0);
    s->UpdateProgress(0, false);
    s->Show();
    co_await s->ShowLoading();
  }
  // Without a screen the wait is zero, so the first pass that sees 0.9 already sets quit.
  const float waitTime = screen ? screen->waitingTimeAfterComplete : 0.0f;
  float timer = 0;
  bool quit = false;
  // Ends only when the operation is done and the wait is over. Activation is allowed as soon as
  // progress reaches 0.9; the timer merely keeps the screen up longer. With a wait of 1 second and
  // frames of 0.25, quit is set on the fourth such pass.
  while (!(op->IsDone() && quit)) {
    if (op->Progress() >= 0.9f) {
      op->allowSceneActivation = true;
      timer += hr::Time::DeltaTime();
      if (timer >= waitTime) quit = true;
    }
    const float p = MapProgress(op->Progress());
    if (self->onSceneLoadProgress) self->onSceneLoadProgress(p);
    if (Menus::SceneLoadingScreen* s = screen.Get()) s->UpdateProgress(p, true);
    co_await hr::NextFrame;
  }

  // Checked again because the load can also fail after the first check, while the loop was
  // waiting.
  if (op->Failed()) {
    reportFailure();
    co_return;
  }
  if (makeActive)
    if (hr::Scene* loaded = op->GetScene().Get()) Scenes().SetActiveScene(*loaded);
  if (screen && self->hideLoadingScreenAtEnd) {
    co_await screen->HideLoading();
    if (screen) co_await screen->FadeOutScreen();
    if (Menus::SceneLoadingScreen* s = screen.Get()) s->Hide();
  }
  // This event must come before the end action: a group sets isLoaded in the event and tests it in
  // the end action, so in the other order the last scene would still count as missing.
  self->OnSceneLoadEnd.Invoke();
  OnSceneLoad().Invoke(scene);
  // Runs a copy, so an end action that calls Dispose does not destroy the function being executed.
  if (Callback end = self->atSceneLoadEnd) end();
}

// Needs neither host nor routine: the shared event is raised as soon as LoadScene returns.
void SceneLoader::LoadAdditiveScene(EScene eScene, bool forceUnload) {
  const int index = static_cast<int>(eScene);
  if (forceUnload && Scenes().GetSceneByBuildIndex(index)) Scenes().UnloadSceneAsync(index);
  Scenes().LoadScene(index, hr::LoadSceneMode::Additive);
  OnSceneLoad().Invoke(eScene);
}

void SceneLoader::UnloadScene(EScene eScene) { Scenes().UnloadSceneAsync(static_cast<int>(eScene)); }

// Unlike UnloadScene, hands back the operation so the caller can wait for it.
std::shared_ptr<hr::AsyncOperation> SceneLoader::UnloadAsyncAdditiveScene(EScene eScene) {
  return Scenes().UnloadSceneAsync(static_cast<int>(eScene));
}

hr::Scene* SceneLoader::GetScene(EScene eScene) { return Scenes().GetSceneByBuildIndex(static_cast<int>(eScene)); }

// ---------------------------------------------------------------------------------------------

std::shared_ptr<MultipleSceneLoader> MultipleSceneLoader::Create(std::function<void()> atEnd,
                                                                 std::vector<EScene> sceneList, int activeSceneIndex,
                                                                 int sceneUsingLoadingScreen,
                                                                 Menus::SceneLoadingScreen* loadingScreen,
                                                                 hr::Behaviour* host) {
  auto multi = std::make_shared<MultipleSceneLoader>();
  multi->atEnd = std::move(atEnd);
  multi->host_ = host;
  // The group owns its loaders, so a strong pointer in their callbacks would form a cycle that
  // keeps everything alive.
  std::weak_ptr<MultipleSceneLoader> weak = multi;
  for (EScene scene : sceneList) {
    const int index = static_cast<int>(scene);
    auto load = std::make_shared<SceneLoad>();
    load->scene = scene;
    // Compared with the scene's build index, not with its position in sceneList; the same goes for
    // sceneUsingLoadingScreen.
    load->makeActiveScene = index == activeSceneIndex;
    load->loader = std::make_shared<SceneLoader>(
        host,
        [weak] {
          if (auto m = weak.lock()) m->CheckSceneLoadEnd();
        },
        index == sceneUsingLoadingScreen ? loadingScreen : nullptr, false);
    // Weak for the same reason: the load owns the loader whose event stores this callback.
    std::weak_ptr<SceneLoad> weakLoad = load;
    load->loader->OnSceneLoadEnd.Add([weakLoad] {
      auto l = weakLoad.lock();
      if (!l) return;
      l->isLoaded = true;
      hr::Log::Infof("Scene {} is loaded{}", ToString(l->scene), l->makeActiveScene ? "(active)" : "");
    });
    multi->scenesLoadingList.push_back(std::move(load));
  }
  return multi;
}

void MultipleSceneLoader::Load() {
  if (!host_) {
    hr::Log::Error("MultipleSceneLoader: no host component to run the scene loads on; nothing is loaded");
    return;
  }
  // Iterates a copy, so a Dispose that clears the member during the loop does no harm.
  const auto list = scenesLoadingList;
  // Setting owner_ makes a deliberate cycle from group to loader and back, which the loader's
  // Dispose breaks when its routine ends.
  for (const auto& load : list) {
    // Each running load keeps this loader alive until it ends.
    load->loader->owner_ = shared_from_this();
    load->loader->LoadAsyncAdditiveScene(load->scene, hr::LoadSceneMode::Additive, load->makeActiveScene, true);
  }
}

void MultipleSceneLoader::Dispose() {
  atEnd = nullptr;
  scenesLoadingList.clear();
}

// Called by each loader as its end action. A scene that failed never gets its flag, so the group's
// end action does not run.
void MultipleSceneLoader::CheckSceneLoadEnd() {
  // The list is empty after Dispose, so a later call cannot run the end action again.
  if (scenesLoadingList.empty()) return;
  for (const auto& load : scenesLoadingList)
    if (!load->isLoaded) return;
  // Holds the group through the end action, which may release the last outside reference to it.
  std::shared_ptr<MultipleSceneLoader> keep = shared_from_this();
  if (auto end = atEnd) end();
  Dispose();
}

}  // namespace CorvaneTools::LevelManager

namespace {
// The constant exists for its initialiser, which registers the reset at start-up so that listeners
// do not carry over a process reset.
[[maybe_unused]] const bool kProcessReset =
    hr::OnProcessReset("SceneLoader", [] { CorvaneTools::LevelManager::SceneLoader::OnSceneLoad().Clear(); });
}  // namespace
