// Running the game once its command line is read and checked: the content check (--validate-assets)
// or a session (boot, the first scene, the frame loop, the quit). Each returns the exit code.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/backend/Backend.h"

namespace hr::app {

// Lists every content error of the assets folder; kExitFailed when there is any.
int CheckContent(const Options& options);
// Every content error of the assets folder at root, as --validate-assets lists them; with the
// engine's builders and start-up registrations in place.
std::vector<std::string> ContentErrors(Engine& engine, const std::filesystem::path& root);
// A session on the data folder, locked for its duration. kExitFailed when content the game needs is
// missing, the first scene does not load or the screenshot was not written; kExitDataFolder when the
// data folder is in use or unusable.
int Run(const Options& options);

// The whole program: read the command line, check it, run. The desktop's main and a phone's entry
// point (SDL_main) both call it.
int RunGame(int argc, char** argv);

// While the backend is in the background, waits on its events (nothing is stepped or drawn) until
// the foreground returns or a quit comes. True when it waited.
bool WaitWhileSuspended(Engine& engine, Backend& backend);

}  // namespace hr::app
