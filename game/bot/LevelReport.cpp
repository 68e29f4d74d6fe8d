/*
 * Watches the running game for a level whose reward has been claimed and turns what it finds there
 * into a report. AfterFrame first notes a newly started level and its start time, then waits for a
 * claimed victory menu and gathers score, money-shot attempts and balance in one go. ToJsonLine
 * formats such a report and reads nothing from the game.
 */
#include "game/bot/LevelReport.h"

#include "engine/reflect/Json.h"
#include "game/level/LevelController.h"
#include "game/minigame/Minigame.h"
#include "game/screens/GameSave.h"
#include "game/screens/ResultScreens.h"
#include "game/screens/UserSave.h"
#include "toolkit/menus/MenuManager.h"

namespace hr::bot {

namespace {

// Goes by the attempts, not the shots, so an attempt without a shot still gets an entry, with the
// result "none". A null round gives an empty list.
std::vector<SpotReport> Spots(const ::Minigame* round) {
  std::vector<SpotReport> out;
  if (!round) return out;
  for (const Minigame::AttemptPtr& attempt : round->Attempts()) {
    if (!attempt) continue;
    SpotReport s{attempt->spot.distance, attempt->spot.moneyAmount, "none"};
    for (const auto& [shot, of] : round->spotToShot)
      if (of == attempt && shot) s.result = ShootResult::Name(shot->result.result);
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

std::string ToJsonLine(const LevelReport& r) {
  Json j = Json::object();
  j["level"] = r.level;
  j["design"] = r.design;
  j["score"] = r.score;
  j["maxScore"] = r.maxScore;
  j["ratio"] = reflect::FloatToJson(r.ratio);
  j["bonusAttempts"] = r.bonusAttempts;
  Json spots = Json::array();
  for (const SpotReport& s : r.spots)
    spots.push_back(Json{{"distance", reflect::FloatToJson(s.distance)}, {"money", s.money}, {"result", s.result}});
  j["spots"] = std::move(spots);
  j["credited"] = r.credited;
  j["balance"] = r.balance;
  j["simSeconds"] = reflect::DoubleToJson(r.simSeconds);
  // Without an indent the dump stays on one line, and text that is not valid UTF-8 is replaced
  // instead of throwing.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool LevelWatcher::AfterFrame(double unscaledTime) {
  LevelController* level = LevelController::Instance();
  if (level != level_.Get() && level && level->State() == LevelController::LevelState::Started) {
    level_ = level;  // a new level scene has started its level
    levelStartedAt_ = unscaledTime;
    playing_ = true;
  }
  auto* manager = CorvaneTools::Menus::MenuManager::Instance();
  auto* victory = manager ? manager->MenuList().VictoryMenu<Menus::VictoryMenu>() : nullptr;
  // The same menu may still read as claimed on later frames; reportedFor_ keeps its level from
  // being counted twice.
  if (!victory || !victory->Claimed() || reportedFor_.Get() == victory || !level) return false;
  reportedFor_ = victory;
  playing_ = false;

  const UserSave* save = GameSave::GetUserSave();
  LevelReport r;
  r.level = save ? save->CumulatedLevel() : 0;
  r.design = save ? save->LastLevel : 0;
  if (const LevelScore* score = level->Score()) {
    r.score = score->scorePoints;
    r.maxScore = score->maxTheoreticalPoints;
    r.ratio = score->Ratio();
  }
  r.bonusAttempts = level->bonusGameAttempt();
  r.spots = Spots(::Minigame::Of(level));
  r.credited = victory->moneyAmount;
  r.balance = save ? save->Currency() : 0;
  r.simSeconds = unscaledTime - levelStartedAt_;
  last_ = std::move(r);
  ++finished_;
  return true;
}

}  // namespace hr::bot
