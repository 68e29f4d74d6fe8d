#include "game/screens/UserSave.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/core/GameSettings.h"

using namespace CorvaneTools::Core;

namespace {
constexpr int64_t kMaxCurrency = std::numeric_limits<int32_t>::max();
}

int32_t UserSave::Currency() const { return currency < -100000 ? std::numeric_limits<int32_t>::max() : currency; }

void UserSave::SetCurrency(int64_t value) {
  currency = static_cast<int32_t>(std::clamp<int64_t>(value, 0, kMaxCurrency));
}

void UserSave::NotifyCurrency() {
  if (OnCurrencyUpdate) OnCurrencyUpdate.Invoke(updateCurrencyDelay);
  updateCurrencyDelay = 0;
}

bool UserSave::PayCurrency(int32_t amount, EconomyLocation, bool force) {
  if (amount < 0) {
    hr::Log::Error("you try to pay a negative amount");
    return false;
  }
  if (!force && Currency() < amount) {
    hr::Log::Info("Cant pay");
    return false;
  }
  SetCurrency(std::max<int64_t>(0, static_cast<int64_t>(Currency()) - amount));
  NotifyCurrency();
  return true;
}

void UserSave::GainCurrency(int32_t amount, EconomyLocation) {
  if (amount < 0) {
    hr::Log::Error("you try to gain a negative amount");
    return;
  }
  SetCurrency(std::min<int64_t>(kMaxCurrency, static_cast<int64_t>(Currency()) + amount));
  NotifyCurrency();
}

void UserSave::MultiplyCurrency(float multiplier, EconomyLocation) {
  if (!(multiplier > 1.0f)) {
    hr::Log::Error("you try to multiply to less than 100%");
    return;
  }
  // Single precision, as the balance is converted to a float first; halves round to even.
  const float product = static_cast<float>(Currency()) * multiplier;
  const double rounded = std::nearbyint(static_cast<double>(product));
  SetCurrency(rounded >= static_cast<double>(kMaxCurrency) ? kMaxCurrency : static_cast<int64_t>(rounded));
  NotifyCurrency();
}

int32_t UserSave::CumulatedLevel() const {
  if (LevelLoopCount == 0) return LastLevel;
  int64_t levelCount = 0, loopStart = 3;
  if (const GameSettings* s = GameSettings::Instance()) {
    levelCount = s->LevelCount;
    loopStart = s->loopStartLevelIndex;
  } else {
    hr::Log::Error("UserSave.CumulatedLevel: the GameSettings asset is not loaded");
  }
  // 64-bit so that values read from a record file cannot overflow.
  const int64_t v =
      levelCount + (levelCount - loopStart) * (static_cast<int64_t>(LevelLoopCount) - 1) + LastLevel - loopStart;
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool UserSave::AddNewPoliceCrashScore(int32_t score) {
  if (score <= bestPoliceCrashCount) return false;
  bestPoliceCrashCount = score;
  return true;
}

bool UserSave::AddNewDistanceTraveledScore(float score) {
  if (!(score > bestDistanceTraveled)) return false;
  bestDistanceTraveled = score;
  return true;
}

void UserSave::ResetData() {
  SaveData::ResetData();
  SessionCount = 0;
  LastTimePlayed.Set(hr::DateTime::Now());
  LastLevel = LevelToLoad = LevelLoopCount = Round = 0;
  SetCurrency(0);
}

void UserSave::Increment(int32_t& counter) {
  if (counter < std::numeric_limits<int32_t>::max()) ++counter;
}

void UserSave::IncrementSessionCount() { Increment(SessionCount); }

// The file is chosen by the asset's saveConfig as the content sets it, once: a record file holds a
// saveConfig member too, and letting the loaded one decide later saves would let a file send the
// record anywhere (and leave the real file behind). So it stays in the file, but no longer moves it.
void UserSave::PinFile() {
  if (!saveFileConfig) saveFileConfig = std::make_shared<Save::FileConfiguration>(saveConfig);
}
void UserSave::OnBeforeSave() {
  SaveData::OnBeforeSave();
  PinFile();
}
void UserSave::OnAfterSave() { SaveData::OnAfterSave(); }
void UserSave::OnBeforeLoad() {
  SaveData::OnBeforeLoad();
  PinFile();
}
void UserSave::OnAfterLoad() { SaveData::OnAfterLoad(); }

// The date record is registered here, with the record that holds it, so both are always linked.
HR_REFLECT(SerializedDate) { HR_FIELD(sDate); }
HR_REFLECT(UserSave) { UserSave::DescribeFields(t); }
