// The typed entry point SaveData<T> calls; SerializationManager does the file work.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "toolkit/core/SerializationManager.h"

namespace CorvaneTools::Core::Save {

template <class T>
class SaveData;

template <class T>
class SaveManager {
 public:
  // Write failures propagate as hr::IOException (SaveData<T>::Save handles them).
  static void Save(const SaveData<T>& data, const std::string& filePath,
                   SerializationManager::ExistingFileResolveMode fileResolveMode) {
    SerializationManager::SaveToJson(data, filePath, fileResolveMode);
  }
  // A new record read from the file, or null.
  static std::unique_ptr<T> Load(const std::string& filePath) {
    auto json = SerializationManager::LoadFromJson(filePath);
    if (!json) return nullptr;
    if (!json->is_object()) {
      hr::Log::Errorf("[Save] Error, fail to load file at {}", filePath);
      return nullptr;
    }
    auto record = std::make_unique<T>();
    try {
      record->OverwriteFromJson(*json);
    } catch (const std::exception&) {
      hr::Log::Errorf("[Save] Error, fail to load file at {}", filePath);
      return nullptr;
    }
    return record;
  }
  // fileMustBeKept: see SerializationManager::OverwriteFromJson.
  static bool LoadTo(SaveData<T>& data, const std::string& filePath, bool* fileMustBeKept = nullptr) {
    return SerializationManager::OverwriteFromJson(data, filePath, fileMustBeKept);
  }
  static void DeleteSaveFile(const std::string& filePath) {
    std::error_code ec;
    if (std::filesystem::exists(filePath, ec)) std::filesystem::remove(filePath, ec);
    if (ec) hr::Log::Error("[Save] Error deleting the file at " + filePath);
  }
};

}  // namespace CorvaneTools::Core::Save
