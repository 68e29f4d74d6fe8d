// Steps of the flow that screens trigger without knowing the commands behind them: the game flow
// installs the handlers when it starts; until then a request is logged and dropped.
#pragma once

#include <functional>

namespace GameFlow {

// Covers the screen (when asked) and starts the game again with the level to load.
void ReloadGame(bool useInTransitionBefore);
void SetReloadHandler(std::function<void(bool)> handler);

}  // namespace GameFlow
