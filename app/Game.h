// Running the game once its command line is read and checked: the content check (--validate-assets)
// or a session (boot, the first scene, the frame loop, the quit). Each returns the exit code.
#pragma once

#include "app/CommandLine.h"

namespace hr::app {

// Lists every content error of the assets folder; kExitFailed when there is any.
int CheckContent(const Options& options);
// A session on the data folder, locked for its duration. kExitFailed when content the game needs is
// missing, the first scene does not load or the screenshot was not written; kExitDataFolder when the
// data folder is in use or unusable.
int Run(const Options& options);

}  // namespace hr::app
