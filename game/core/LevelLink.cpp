/*
 * Holds the registered controller as an engine reference to its Behaviour side and casts it across
 * to LevelLink on each request.
 */
#include "game/core/LevelLink.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace {
hr::Ref<hr::Behaviour>& Registered() {
  static hr::Ref<hr::Behaviour> controller;
  return controller;
}
}  // namespace

LevelLink* LevelLink::Current() { return dynamic_cast<LevelLink*>(Registered().Get()); }

void LevelLink::Register(hr::Behaviour& controller) {
  // The parameter type admits behaviours that are no LevelLink; one of those is logged and the
  // earlier registration stays.
  if (!dynamic_cast<LevelLink*>(&controller)) {
    hr::Log::Errorf("LevelLink: '{}' does not describe a level", controller.TypeName());
    return;
  }
  Registered() = &controller;
}

void LevelLink::ResetStatics() { Registered() = nullptr; }

namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("LevelLink", &LevelLink::ResetStatics);
}  // namespace
