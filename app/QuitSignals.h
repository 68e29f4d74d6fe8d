// SIGTERM, SIGINT and SIGHUP as a request to quit: the frame loop ends and the quit runs as it does
// when the player closes the game (the record and the preferences are saved). A second signal while
// the quit is under way ends the process at once, as the signal would by default.
#pragma once

namespace hr::app {

void InstallQuitSignals();
// The signal that asked to quit, or 0.
int QuitSignal();
// Forgets a received signal (tests).
void ResetQuitSignal();

}  // namespace hr::app
