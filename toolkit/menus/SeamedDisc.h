// A basketball-like disc drawn straight into the UI draw list, over every canvas: either the disc
// itself (a ball with an outline and seams) or its complement (a screen cover with a see-through
// disc, the seams drawn across the hole). The disc is the object's rectangle as its transform places
// it on an overlay canvas (world units are screen pixels), so scaling and turning the transform
// scales and turns the disc and its seams. Colours are multiplied by the canvas groups above.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace hr {
class UiDrawList;
}

namespace CorvaneTools::Menus {

class SeamedDisc : public hr::Behaviour {
 public:
  enum class Mode { Disc, Cover };

  Mode mode = Mode::Disc;
  hr::Color fillColor{1.0f, 0.478f, 0.102f, 1};  // the ball, or the cover
  hr::Color seamColor{0.478f, 0.180f, 0.0f, 1};
  float seamWidth = 0.07f;     // fraction of the radius
  float outlineWidth = 0.06f;  // fraction of the radius; discs only
  bool seams = true;
  int sortingOrder = 1000;  // among the UI sources; the canvases draw at 0

  // Centre and radius in screen pixels, and the turn in degrees, as the transform places the disc.
  struct Placement {
    hr::Vector2 centre{0};
    float radius = 0;
    float angle = 0;
  };
  Placement Place() const;
  void Draw(hr::UiDrawList& out) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void DrawSeams(hr::UiDrawList& out, const Placement& p, hr::Color color, float clipRadius) const;
  int token_ = 0;
};

// Turns its object about the view axis at a steady speed, on real time.
class Spinner : public hr::Behaviour {
 public:
  float degreesPerSecond = -240;
  void Update() override;
};

// Drops its rectangle from a height and lets it bounce once to rest at its anchored position.
class BounceOnce : public hr::Behaviour {
 public:
  float height = 500;     // units above the rest position at the start
  float duration = 1.1f;  // seconds of scaled time
  void OnEnable() override;
  void Update() override;

 private:
  hr::Vector2 rest_{0};
  float elapsed_ = 0;
  bool started_ = false;
};

}  // namespace CorvaneTools::Menus
