// A switch: a toggle drawn as a track with a knob that sits at the left when off and at the
// right when on; the track takes onColor or offColor.
#pragma once

#include "engine/math/Color.h"
#include "engine/ui/Toggle.h"

namespace hr {

class RectTransform;

class Switch : public Toggle {
 public:
  Ref<RectTransform> knob;
  Ref<Graphic> track;
  Color onColor{0.30f, 0.78f, 0.40f, 1};
  Color offColor{0.55f, 0.55f, 0.58f, 1};

 protected:
  void ShowGraphic() override;
};

}  // namespace hr
