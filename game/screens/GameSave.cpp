#include "game/screens/GameSave.h"

#include <memory>

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/reflect/Reflect.h"

HR_REFLECT(GameSave) { HR_FIELD(userSave); }

namespace {
hr::Ref<GameSave> g_instance;
std::unique_ptr<GameSave> g_standIn;
std::unique_ptr<UserSave> g_standInRecord;
}  // namespace

GameSave* GameSave::Instance() {
  if (GameSave* g = g_instance.Get()) return g;
  GameSave* loaded = hr::Resources::Load<GameSave>("GameSave");
  if (!loaded) {
    if (!g_standIn) {
      hr::Log::Error("The resource 'GameSave' is missing; a default user record is used");
      g_standIn = std::make_unique<GameSave>();
    }
    loaded = g_standIn.get();
  }
  g_instance = hr::Ref<GameSave>(loaded);
  return loaded;
}

UserSave* GameSave::GetUserSave() {
  GameSave* g = Instance();
  if (UserSave* u = g->userSave.Get()) return u;
  if (!g_standInRecord) {
    hr::Log::Error("GameSave has no user record; a default one is used");
    g_standInRecord = std::make_unique<UserSave>();
  }
  g->userSave = hr::Ref<UserSave>(g_standInRecord.get());
  return g_standInRecord.get();
}

void GameSave::ResetStatics() {
  g_instance.Reset();
  g_standIn.reset();
  g_standInRecord.reset();
}

namespace {
// Registers the reset during static initialization, so no caller has to set it up.
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("GameSave", &GameSave::ResetStatics);
}  // namespace
