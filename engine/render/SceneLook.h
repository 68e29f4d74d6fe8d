// A mood for whatever scene or template carries it: the sky gradient, the ambient light and the fog
// distances, set from content. While enabled it is the look the frame is drawn with; the look
// enabled last wins, and when it goes the one before it (or the world's own settings) comes back,
// so a level design that brings its sky takes it away with it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Renderer.h"

namespace hr {

class SceneLook : public Behaviour {
 public:
  Color skyTop = RenderSettings{}.skyTop;
  Color skyBottom = RenderSettings{}.skyBottom;  // also the fog's colour: far ground fades into it
  Color ambientLight = RenderSettings{}.ambientLight;
  float fogStart = RenderSettings{}.fogStart;
  float fogEnd = RenderSettings{}.fogEnd;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // These fields written over `settings` (a fog that ends before it starts is widened to 1 unit).
  void ApplyTo(RenderSettings& settings) const;
};

}  // namespace hr
