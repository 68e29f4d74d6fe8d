// The browser build's side of the page (app/web): what the page's script calls. The safe-area
// insets the page reads from CSS env(safe-area-inset-*), and the state the page (and its test)
// reads: frames shown, the level's score, the balance, levels claimed.
#include <emscripten.h>
#include <fmt/format.h>

#include <string>

#include "engine/backend/sdl_gl/SdlGlBackend.h"
#include "engine/backend/sdl_gl/SdlPlatform.h"
#include "engine/core/Engine.h"
#include "game/level/LevelController.h"
#include "game/screens/GameSave.h"
#include "game/screens/UserSave.h"

extern "C" {

// Device pixels (CSS pixels times the device pixel ratio), applied at the backend's next event pump.
EMSCRIPTEN_KEEPALIVE void hooprun_set_insets(int top, int bottom, int left, int right) {
  hr::PostSafeAreaInsets(hr::Screen::Insets{static_cast<float>(top), static_cast<float>(bottom),
                                            static_cast<float>(left), static_cast<float>(right)});
}

// {"frames":N,"width":W,"height":H,"score":S,"balance":B,"levelStarted":bool} as JSON text.
EMSCRIPTEN_KEEPALIVE const char* hooprun_state() {
  static std::string text;
  uint64_t frames = 0;
  int width = 0, height = 0;
  if (hr::Engine* engine = hr::Engine::TryCurrent())
    if (auto* gl = engine->GetSubsystem<hr::SdlGlBackend>()) {
      frames = gl->FramesPresented();
      width = gl->PixelWidth();
      height = gl->PixelHeight();
    }
  const LevelController* level = LevelController::Instance();
  const UserSave* save = GameSave::GetUserSave();
  text = fmt::format(R"({{"frames":{},"width":{},"height":{},"score":{},"balance":{},"levelStarted":{}}})", frames,
                     width, height, level ? level->ScorePoints() : 0, save ? save->Currency() : 0,
                     level && level->State() == LevelController::LevelState::Started);
  return text.c_str();
}
}
