/*
 * Watches the content folder's JSON files and reloads the level when one of them changes. Poll
 * compares a fresh scan of modification times with the stored one and hands any difference to
 * Changed, which refreshes the asset store and checks the content. Problems go to the log and an
 * overlay, and the game keeps running; with none, the overlay goes and a reload starts.
 */
#include "app/ContentWatch.h"

#include <system_error>

#include "app/Game.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/flow/Commands.h"
#include "toolkit/menus/ScreenBuilders.h"

namespace hr::app {

namespace {
constexpr float kLookEvery = 0.5f;  // real seconds
constexpr size_t kShownProblems = 14;
}  // namespace

// Scan reads root_, so root_ has to be initialised before stamps_. This first scan is the
// baseline: files already there are not a change.
ContentWatch::ContentWatch(Engine& engine, std::filesystem::path root)
    : engine_(engine), root_(std::move(root)), stamps_(Scan()) {
  Log::Infof("hooprun: watching {} for content changes", root_.string());
}

ContentWatch::~ContentWatch() = default;

ContentWatch::Stamps ContentWatch::Scan() const {
  Stamps stamps;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    std::error_code timeError;
    const auto time = std::filesystem::last_write_time(it->path(), timeError);
    // A file whose time cannot be read, such as one just deleted, is left out, which counts as a
    // change if it was known before.
    if (!timeError) stamps[it->path()] = time;
  }
  return stamps;
}

void ContentWatch::Poll(bool now) {
  const float t = Time::RealtimeSinceStartup();
  if (!now && lastLook_ >= 0 && t - lastLook_ < kLookEvery) return;
  lastLook_ = t;
  Stamps current = Scan();
  if (current == stamps_) return;
  // Stored before Changed runs, so one broken state is reported once and not again at every look.
  stamps_ = std::move(current);
  Changed();
}

void ContentWatch::Changed() {
  problems_.clear();
  AssetStore::Current().Refresh(problems_);
  for (auto& e : ContentErrors(engine_, root_)) problems_.push_back(std::move(e));
  if (!problems_.empty()) {
    Log::Warningf("hooprun: the content has {} problem(s); the game goes on with what it had", problems_.size());
    for (const auto& p : problems_) Log::Warning(p);
    ShowProblems();
    return;
  }
  if (overlay_) Destroy(overlay_.Get());
  overlay_ = nullptr;
  if (ReloadGameCommand::ReloadUnderWay()) {
    // The running reload reads the files as they are now.
    Log::Info("hooprun: content changed during a reload");
    return;
  }
  ++reloads_;
  Log::Info("hooprun: content changed; the level loads again");
  ReloadGameCommand(false).Execute();
}

void ContentWatch::ShowProblems() {
  if (overlay_) Destroy(overlay_.Get());
  using namespace CorvaneTools::Menus;
  GameObject& canvas = CreateOverlayCanvas("ContentProblems", 32000);
  DontDestroyOnLoad(canvas);
  GameObject& panel = CreateStretchedChild("Panel", canvas.GetTransform());
  AddImage(panel, Color(0.08f, 0.02f, 0.02f, 0.88f));
  std::string text = "Content problems (the game goes on; fix the file and save):\n";
  for (size_t i = 0; i < problems_.size() && i < kShownProblems; ++i) text += "\n" + problems_[i];
  // With 20 problems, 14 are listed and the last line says "and 6 more".
  if (problems_.size() > kShownProblems)
    text += "\n... and " + std::to_string(problems_.size() - kShownProblems) + " more";
  GameObject& label = CreateStretchedChild("Text", panel.GetTransform());
  // Clear of the edges and of a notch (the canvas is 1080 x 1920 reference units).
  auto& rect = static_cast<RectTransform&>(label.GetTransform());
  rect.SetOffsetMin({48, 48});
  rect.SetOffsetMax({-48, -160});
  Text& t = AddText(label, text, 30, Color(1, 0.85f, 0.8f, 1), false);
  t.SetAlignment(Text::Alignment::TopLeft);
  t.SetWordWrapping(true);
  overlay_ = &canvas;
}

}  // namespace hr::app
