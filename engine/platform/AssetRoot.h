// Where content files are read from: <root>/resources, <root>/scenes, <root>/prefabs, <root>/audio,
// <root>/fonts.
//
// The root is, in order: the folder set with SetRoot (--assets-dir, or the folder a platform gives:
// a phone's bundle, the web build's packed /assets); $HR_ASSETS_DIR; the program's own folder set
// with SetProgramRoot (the tests take the build's); "assets" next to the executable (a build tree
// has a link there); the installed data folder "../share/hooprun/assets" beside the executable's
// folder, then the one the build was configured to install to. The working folder plays no part,
// so the game runs from anywhere.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hr::Assets {

// The folder in use: the one set, else DefaultRoot().
std::filesystem::path Root();
// Forgotten at the process reset, like any run's choice.
void SetRoot(std::filesystem::path root);
// The program's default, kept across process resets (empty: search as DefaultRoot says).
void SetProgramRoot(std::filesystem::path root);
// The first usable folder of Candidates(); the first candidate when none is usable (its content
// errors then name a real place).
std::filesystem::path DefaultRoot();
// The folders DefaultRoot looks at, in order, for an executable at `exe`.
std::vector<std::filesystem::path> Candidates(const std::filesystem::path& exe);
// A folder with a resources/ folder in it.
bool IsAssetsFolder(const std::filesystem::path& dir);
// Where the DejaVu faces are looked for: the root's fonts/, then the system's DejaVu folder.
std::vector<std::filesystem::path> FontFolders();

}  // namespace hr::Assets
