/*
 * Works out a component's UI roles with dynamic_casts the first time its type is met, then answers
 * from a map kept for the life of the program.
 */
#include "engine/ui/ComponentKind.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"

namespace hr::ui_detail {

uint8_t KindOf(const Component& c) {
  // Keyed by the type's identity; a type seen under two type_info objects is merely computed twice.
  static std::unordered_map<const std::type_info*, uint8_t> cache;
  // typeid on a polymorphic reference gives the most derived type, so each subclass has its own
  // entry.
  const std::type_info* type = &typeid(c);
  if (auto it = cache.find(type); it != cache.end()) return it->second;
  uint8_t k = 0;
  // Tests are independent, so bits add up, and a subclass also gets its base's role.
  if (dynamic_cast<const CanvasGroup*>(&c)) k |= kCanvasGroup;
  if (dynamic_cast<const GraphicRaycaster*>(&c)) k |= kRaycaster;
  if (dynamic_cast<const Canvas*>(&c)) k |= kCanvas;
  if (dynamic_cast<const Graphic*>(&c)) k |= kGraphic;
  if (dynamic_cast<const LayoutGroup*>(&c)) k |= kLayoutGroup;
  if (dynamic_cast<const RectMask*>(&c)) k |= kMask;
  if (dynamic_cast<const ContentSizeFitter*>(&c)) k |= kFitter;
  cache.emplace(type, k);
  return k;
}

}  // namespace hr::ui_detail
