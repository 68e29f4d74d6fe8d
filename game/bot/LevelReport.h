// One line of JSON per finished level: what was scored, what the money shot did and what the claim
// credited. LevelWatcher reads the running game after each frame and notices when a level is
// finished (its reward claimed), whoever played it: the bot, a replay or a person.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"

class LevelController;
namespace Menus {
class VictoryMenu;
}

namespace hr::bot {

struct SpotReport {
  float distance = 0;
  int32_t money = 0;
  std::string result;  // the shot result's name in lower case; "none" for an attempt never shot
};

struct LevelReport {
  int32_t level = 0;   // the cumulated level number
  int32_t design = 0;  // the level design index
  int32_t score = 0;
  int32_t maxScore = 0;
  float ratio = 0;
  int32_t bonusAttempts = 0;
  std::vector<SpotReport> spots;
  int32_t credited = 0;   // money claimed
  int32_t balance = 0;    // after the claim
  double simSeconds = 0;  // game-clock seconds from the level's start to the claim
};

// The report as one JSON line (no newline), members in the documented order.
std::string ToJsonLine(const LevelReport& report);

class LevelWatcher {
 public:
  // Call after each engine step with the engine's unscaled time. True when a level was finished in
  // this frame; its report is then Last().
  bool AfterFrame(double unscaledTime);
  const LevelReport& Last() const { return last_; }
  int Finished() const { return finished_; }
  // Game-clock seconds the level being played has run; negative between levels.
  double PlayedFor(double unscaledTime) const { return playing_ ? unscaledTime - levelStartedAt_ : -1; }

 private:
  Ref<LevelController> level_;
  double levelStartedAt_ = 0;
  Ref<Menus::VictoryMenu> reportedFor_;
  LevelReport last_;
  int finished_ = 0;
  bool playing_ = false;
};

}  // namespace hr::bot
