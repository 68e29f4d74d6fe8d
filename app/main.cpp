// hooprun: the game. It opens a window (headless, stepping at a fixed 1/60 s, when asked or when no
// window opens on a desktop). The program is RunGame in hooprun_app; this file is only its entry.
#include "app/Game.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

// On a phone SDL owns the process entry and calls SDL_main (Android loads this as the shared
// library "main"; iOS starts UIKit first). The name is spelt out so no SDL header is needed here.
#if defined(__ANDROID__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
extern "C" int SDL_main(int argc, char* argv[]) { return hr::app::RunGame(argc, argv); }
#else
int main(int argc, char** argv) { return hr::app::RunGame(argc, argv); }
#endif
