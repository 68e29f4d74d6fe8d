// The settings asset that holds the user record, loaded from the resource "GameSave" on first use.
#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "game/screens/UserSave.h"
#include "toolkit/core/JsonFields.h"

class GameSave : public hr::Object, public CorvaneTools::Core::JsonSerializable {
 public:
  // The cached asset, loaded when missing. Without a "GameSave" resource a default one is made (its
  // record uses the default file), so the game always has a record.
  static GameSave* Instance();
  static UserSave* GetUserSave() { return Instance()->userSave.get(); }
  // Forgets the cached asset (tests, restarts).
  static void ResetStatics();

  std::unique_ptr<UserSave> userSave = std::make_unique<UserSave>();

  void WriteJson(CorvaneTools::Core::Json& out) const override;
  void OverwriteFromJson(const CorvaneTools::Core::Json& in) override;
};
