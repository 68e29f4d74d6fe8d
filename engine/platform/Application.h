// Application facts: the persistent data folder, the version, the platform, and quitting.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace hr::Application {

// $HOOPRUN_DATA_DIR, else $XDG_DATA_HOME/hooprun, else ~/.local/share/hooprun.
std::filesystem::path DefaultDataDir();
void SetPersistentDataPath(const std::filesystem::path& dir);
const std::filesystem::path& PersistentDataPath();
const std::string& Version();
void SetVersion(std::string version);
// The desktop plays the role of the editor (mouse as the finger); a phone is a device (touches).
// Starts as the build's platform says; the window backend sets it from the platform it opens on.
bool IsEditor();
void SetIsEditor(bool editor);
const char* Platform();  // "Linux", "Android", "iOS"
bool IsPhone();          // Android or iOS
void Quit();             // asks the current engine to stop after this frame

// What can be rebuilt on demand (the glyph atlas's pixels, pools' idle copies) registers how to
// free it, once per process like OnProcessReset; FreeRebuildableMemory runs them all (the
// platform's low-memory warning). Returns true so it can initialise a static.
bool OnLowMemory(std::string name, std::function<void()> free);
void FreeRebuildableMemory();

}  // namespace hr::Application
