// A cached answer to "which UI roles does this component's type play", so the per-frame walks
// test a type once instead of running several dynamic_casts on every component of every object.
#pragma once

#include <cstdint>

namespace hr {

class Component;

namespace ui_detail {
enum KindBits : uint8_t {
  kCanvasGroup = 1,
  kRaycaster = 2,
  kCanvas = 4,
  kGraphic = 8,
  kLayoutGroup = 16,
  kMask = 32,
  kFitter = 64
};
uint8_t KindOf(const Component& c);
}  // namespace ui_detail

}  // namespace hr
