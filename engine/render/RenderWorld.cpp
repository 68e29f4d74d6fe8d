/*
 * Keeps plain pointers to the renderers, lights and scene looks in use, plus the ordered callbacks
 * that draw UI. Components add and remove themselves, and the destroy hook removes whatever is
 * still listed before its object goes. Both may run for one component, because removing something
 * absent does nothing. Looks form a stack whose top is written into settings.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/SceneLook.h"

namespace hr {

RenderWorld& RenderWorld::Current() { return Engine::Current().GetOrAddSubsystem<RenderWorld>(); }

void RenderWorld::Add(Renderer& r) {
  if (r.worldIndex_ >= 0) return;
  r.worldIndex_ = static_cast<int>(renderers_.size());
  renderers_.push_back(&r);
}

// Order is not kept: removing A from A, B, C leaves C, B. Comparing the stored pointer leaves a
// renderer that is not in this list untouched.
void RenderWorld::Remove(Renderer& r) {
  const int i = r.worldIndex_;
  if (i < 0 || i >= static_cast<int>(renderers_.size()) || renderers_[static_cast<size_t>(i)] != &r) return;
  // Swap-remove; the moved renderer learns its new place.
  renderers_[static_cast<size_t>(i)] = renderers_.back();
  renderers_[static_cast<size_t>(i)]->worldIndex_ = i;
  renderers_.pop_back();
  // Must follow the index update above: if r was the last entry, that update gave it i again.
  r.worldIndex_ = -1;
}

void RenderWorld::Add(Light& l) {
  if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}

// Erasing keeps the order, so the next light in line becomes MainLight when the first goes.
void RenderWorld::Remove(Light& l) { std::erase(lights_, &l); }

void RenderWorld::Add(SceneLook& look) {
  if (std::find(looks_.begin(), looks_.end(), &look) != looks_.end()) return;
  // Saved only before the first look; later, settings already hold another look's values.
  if (looks_.empty()) beforeLooks_ = settings;
  looks_.push_back(&look);
  look.ApplyTo(settings);
}

void RenderWorld::Remove(SceneLook& look) {
  const auto it = std::find(looks_.begin(), looks_.end(), &look);
  if (it == looks_.end()) return;
  // Tested before the erase. A look below the top is not showing, so its removal leaves settings
  // alone.
  const bool wasShown = &look == looks_.back();
  looks_.erase(it);
  if (!wasShown) return;
  if (!looks_.empty()) {
    looks_.back()->ApplyTo(settings);
    return;
  }
  // Only the look's parts go back: shadow reach and the rest stay as the game has set them since.
  settings.skyTop = beforeLooks_.skyTop;
  settings.skyBottom = beforeLooks_.skyBottom;
  settings.ambientLight = beforeLooks_.ambientLight;
  settings.fogStart = beforeLooks_.fogStart;
  settings.fogEnd = beforeLooks_.fogEnd;
}

void RenderWorld::OnGameObjectDestroying(GameObject& go) {
  for (const auto& c : go.Components()) {
    if (auto* r = dynamic_cast<Renderer*>(c.get())) Remove(*r);
    if (auto* l = dynamic_cast<Light*>(c.get())) Remove(*l);
    if (auto* look = dynamic_cast<SceneLook*>(c.get())) Remove(*look);
  }
}

int RenderWorld::AddUiSource(int sortingOrder, UiSource source) {
  // 0 stands for no source, as tokens start at 1.
  if (!source) return 0;
  const int token = nextToken_++;
  auto it = std::upper_bound(sources_.begin(), sources_.end(), sortingOrder,
                             [](int order, const Source& s) { return order < s.order; });
  sources_.insert(it, Source{token, sortingOrder, std::move(source)});
  return token;
}

void RenderWorld::RemoveUiSource(int token) {
  std::erase_if(sources_, [token](const Source& s) { return s.token == token; });
}

void RenderWorld::DrawUi(UiDrawList& out) const {
  // A copy, so a source may add or remove sources while it draws.
  const auto sources = sources_;
  for (const auto& s : sources) SafeCall("UI source", [&] { s.fn(out); });
}

}  // namespace hr
