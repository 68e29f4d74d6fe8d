// The content check of the level designs: what the file format accepts but would break a level at
// run time (a design with fewer than two platforms, a platform without its corner or basket or with
// no shot to give, a bonus threshold outside [0, 1], an empty design list, a GameSettings.LevelCount
// that is not the number of designs, a loop start outside the list).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace LevelContentCheck {

// Reads scenes/Level.json and the designs its level controller lists, under root; one message per
// problem naming the file and the object path. Needs a current engine with the content loader;
// builds inside a batch (no game code runs) and removes what it built.
std::vector<std::string> Check(const std::filesystem::path& root);

}  // namespace LevelContentCheck
