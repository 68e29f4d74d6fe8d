// The settings asset that holds the user record, loaded from the resource "GameSave" on first use.
#pragma once

#include "engine/assets/Asset.h"
#include "game/screens/UserSave.h"

class GameSave : public hr::Asset {
 public:
  // The cached asset, loaded when missing (never loaded, or gone with its engine).
  static GameSave* Instance();
  // The user record. Without a "GameSave" resource or its record, a default record is used (its
  // file is the default one), so the game always has one; the gap is logged once.
  static UserSave* GetUserSave();
  // Forgets the cached asset and the stand-ins (tests, restarts).
  static void ResetStatics();

  hr::Ref<UserSave> userSave;
};
