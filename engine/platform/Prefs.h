// Key-value preferences persisted in the data folder ("prefs.json"), written atomically on Save.
// Without a data folder they live in memory only.
#pragma once

#include <filesystem>
#include <string>

namespace hr::Prefs {

// Loads the preferences of a data folder, replacing what is in memory. A malformed file is
// reported, kept aside as prefs.json.bad (older copies as prefs.json.bad.1 ...), and the preferences
// start empty. A file that cannot be read or set aside is left as it is: Save then refuses to write it.
void Open(const std::filesystem::path& dataDir);
void Close();

bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
int GetInt(const std::string& key, int defaultValue = 0);
float GetFloat(const std::string& key, float defaultValue = 0);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);
// Writes to disk and removes temporaries that interrupted writes left; returns false (logged) when
// the write failed or was refused.
bool Save();

}  // namespace hr::Prefs
