// Application facts: the persistent data folder, the version, the platform, and quitting.
#pragma once

#include <filesystem>
#include <string>

namespace hr::Application {

// $HOOPRUN_DATA_DIR, else $XDG_DATA_HOME/hooprun, else ~/.local/share/hooprun.
std::filesystem::path DefaultDataDir();
void SetPersistentDataPath(const std::filesystem::path& dir);
const std::filesystem::path& PersistentDataPath();
const std::string& Version();
void SetVersion(std::string version);
bool IsEditor();  // the desktop build plays the role of the editor (mouse as the finger)
void SetIsEditor(bool editor);
const char* Platform();  // "Linux", "Android", "iOS"
void Quit();             // asks the current engine to stop after this frame

}  // namespace hr::Application
