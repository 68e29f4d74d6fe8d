#include "game/screens/GameSave.h"

#include "engine/core/Log.h"
#include "toolkit/core/ResourceFiles.h"

using namespace CorvaneTools::Core;

namespace {
std::unique_ptr<GameSave> g_instance;
}

GameSave* GameSave::Instance() {
  if (g_instance) return g_instance.get();
  auto asset = std::make_unique<GameSave>();
  asset->SetName("GameSave");
  if (auto json = ResourceFiles::Read("GameSave")) {
    try {
      asset->OverwriteFromJson(*json);
    } catch (const std::exception& e) {
      hr::Log::Errorf("Resource 'GameSave' ({}): {}", ResourceFiles::PathOf("GameSave").string(), e.what());
      asset = std::make_unique<GameSave>();
      asset->SetName("GameSave");
    }
  } else {
    hr::Log::Errorf("Resource 'GameSave' was not found under {}; the user record uses its default file",
                    ResourceFiles::AssetsRoot().string());
  }
  asset->userSave->SetName("UserSave");
  g_instance = std::move(asset);
  return g_instance.get();
}

void GameSave::ResetStatics() { g_instance.reset(); }

// The user record asset is held inside GameSave: its members are the record's initial values.
void GameSave::WriteJson(Json& out) const { JsonField::Write(out, "userSave", *userSave); }
void GameSave::OverwriteFromJson(const Json& in) { JsonField::Read(in, "userSave", *userSave); }
