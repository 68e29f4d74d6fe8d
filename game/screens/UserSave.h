// The player's record: sessions, level progress, loops, finished levels and the money balance. The
// balance changes only through PayCurrency, GainCurrency and MultiplyCurrency, which keep it within
// [0, 2147483647] and notify OnCurrencyUpdate. Reached through GameSave::UserSave().
#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "game/screens/SerializedDate.h"
#include "toolkit/core/FileConfiguration.h"
#include "toolkit/core/SaveData.h"

class UserSave : public CorvaneTools::Core::Save::SaveData<UserSave> {
 public:
  enum class EconomyLocation : int32_t { Undefined = 0, MoneyBag = 1, RvMultiplier = 2 };

  CorvaneTools::Core::Save::FileConfiguration saveConfig;
  int32_t SessionCount = 0;
  SerializedDate LastTimePlayed;
  int32_t LastLevel = 0;
  int32_t LevelToLoad = 0;
  int32_t LevelLoopCount = 0;
  int32_t Round = 0;
  int32_t bestPoliceCrashCount = 0;
  float bestDistanceTraveled = 0;

  // Raised after every successful currency change with the display delay (seconds).
  hr::Event<float> OnCurrencyUpdate;
  // Handed to the next successful change's listeners, then reset to 0.
  float updateCurrencyDelay = 0;

  // The balance; a stored value below -100000 reads as 2147483647.
  int32_t Currency() const;
  bool CanAffordCurrency(int32_t amount) const { return Currency() >= amount; }
  bool PayCurrency(int32_t amount, EconomyLocation location, bool force = false);
  void GainCurrency(int32_t amount, EconomyLocation location);
  void MultiplyCurrency(float multiplier, EconomyLocation location);

  // One more application start; stays at 2147483647 once there.
  void IncrementSessionCount();
  // One more on a stored counter (Round, LevelLoopCount, LevelToLoad): it stays at 2147483647 once
  // there instead of wrapping to a negative number that the next save would keep.
  static void Increment(int32_t& counter);

  // The running, zero-based level number across loops of the level list.
  int32_t CumulatedLevel() const;

  bool AddNewPoliceCrashScore(int32_t score);
  bool AddNewDistanceTraveledScore(float score);

  void SaveInEditor() { Save(); }
  void LoadInEditor() { Load(); }
  void DeleteFileInEditor() { DeleteFile(); }

  // The persisted fields, in file order (used by the type registration).
  template <class Builder>
  static void DescribeFields(Builder& t) {
    t.Field("saveConfig", &UserSave::saveConfig);
    t.Field("SessionCount", &UserSave::SessionCount);
    t.Field("LastTimePlayed", &UserSave::LastTimePlayed);
    t.Field("LastLevel", &UserSave::LastLevel);
    t.Field("LevelToLoad", &UserSave::LevelToLoad);
    t.Field("LevelLoopCount", &UserSave::LevelLoopCount);
    t.Field("Round", &UserSave::Round);
    t.Field("bestPoliceCrashCount", &UserSave::bestPoliceCrashCount);
    t.Field("bestDistanceTraveled", &UserSave::bestDistanceTraveled);
    t.Field("currency", &UserSave::currency);
  }

  // The stored balance as it is, for tests and the inspector.
  int32_t RawCurrency() const { return currency; }
  void SetRawCurrency(int32_t value) { currency = value; }

 protected:
  void ResetData() override;
  void OnBeforeSave() override;
  void OnAfterSave() override;
  void OnBeforeLoad() override;
  void OnAfterLoad() override;

 private:
  // Takes saveConfig as the record's file unless a file is already chosen.
  void PinFile();
  void SetCurrency(int64_t value);
  void NotifyCurrency();
  int32_t currency = 0;
};
