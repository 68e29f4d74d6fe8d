/*
 * Shows the on state by moving the knob's x anchors and pivot together, so the knob's edge, not
 * its centre, lines up with its parent's edge.
 */
#include "engine/ui/Switch.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace hr {

void Switch::ShowGraphic() {
  Toggle::ShowGraphic();
  const float x = IsOn() ? 1.0f : 0.0f;
  if (RectTransform* k = knob.Get()) {
    k->SetAnchorMin({x, k->AnchorMin().y});
    k->SetAnchorMax({x, k->AnchorMax().y});
    k->SetPivot({x, k->Pivot().y});
  }
  if (Graphic* t = track.Get()) t->SetColor(IsOn() ? onColor : offColor);
}

}  // namespace hr
