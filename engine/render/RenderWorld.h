// The engine's registry of what is drawn: enabled renderers and lights (kept by their OnEnable and
// OnDisable), the scene-wide render settings and the UI sources drawn over the 3-D passes.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiDrawList.h"

namespace hr {

class Light;
class SceneLook;

class RenderWorld : public Subsystem {
 public:
  // The registry of the current engine (created on first use).
  static RenderWorld& Current();

  const std::vector<Renderer*>& Renderers() const { return renderers_; }
  // The first enabled light, or null.
  Light* MainLight() const { return lights_.empty() ? nullptr : lights_.front(); }

  RenderSettings settings;

  // Scene looks (SceneLook): the last one added sets the look of `settings`; removing it brings back
  // the one before, and removing the last brings back the settings from before the first.
  void Add(SceneLook& look);
  void Remove(SceneLook& look);

  // Something that draws UI each frame (a canvas system, a debug overlay). Sources draw in
  // increasing sortingOrder, equal orders in the order added. Returns a token for RemoveUiSource.
  using UiSource = std::function<void(UiDrawList&)>;
  int AddUiSource(int sortingOrder, UiSource source);
  void RemoveUiSource(int token);
  // Runs every source into out (a throwing source is logged and skipped).
  void DrawUi(UiDrawList& out) const;

  void Add(Renderer& r);
  void Remove(Renderer& r);
  void Add(Light& l);
  void Remove(Light& l);
  void OnGameObjectDestroying(GameObject& go) override;

 private:
  struct Source {
    int token;
    int order;
    UiSource fn;
  };
  std::vector<Renderer*> renderers_;
  std::vector<Light*> lights_;
  std::vector<SceneLook*> looks_;
  RenderSettings beforeLooks_;
  std::vector<Source> sources_;
  int nextToken_ = 1;
};

}  // namespace hr
