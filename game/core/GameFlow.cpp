/*
 * Keeps a single reload callback in a function-local static and calls it synchronously on request;
 * setting another replaces it, and an empty one makes requests drop again.
 */
#include "game/core/GameFlow.h"

#include "engine/core/Log.h"

namespace GameFlow {

namespace {
std::function<void(bool)>& Handler() {
  static std::function<void(bool)> handler;
  return handler;
}
}  // namespace

void ReloadGame(bool useInTransitionBefore) {
  if (!Handler()) {
    hr::Log::Error("GameFlow: no reload handler, the reload is dropped");
    return;
  }
  Handler()(useInTransitionBefore);
}

void SetReloadHandler(std::function<void(bool)> handler) { Handler() = std::move(handler); }

}  // namespace GameFlow
