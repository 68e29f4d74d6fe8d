// A record that survives the application: it knows its file (saveFileConfig), writes itself there as
// compact JSON and reads itself back by overwriting its fields from the file. T is the deriving class.
//
//   class UserSave : public SaveData<UserSave> { ... WriteJson / OverwriteFromJson list the fields ... };
#pragma once

#include <memory>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "toolkit/core/FileConfiguration.h"
#include "toolkit/core/JsonFields.h"
#include "toolkit/core/SaveManager.h"

namespace CorvaneTools::Core::Save {

template <class T>
class SaveData : public hr::Object, public JsonSerializable {
 public:
  static constexpr const char* defaultSaveExtension = "save";
  static constexpr const char* defaultSaveSubFolder = "";

  // The configuration Save, Load and DeleteFile use; null until set. Not part of the saved text.
  std::shared_ptr<FileConfiguration> saveFileConfig;

  // A new record whose file is <persistent data>/<saveName>.save. Does not read the file.
  static std::unique_ptr<T> Create(const std::string& saveName) {
    auto config = std::make_shared<FileConfiguration>();
    config->fileExtension = defaultSaveExtension;
    config->fileName = saveName;
    config->directory = defaultSaveSubFolder;
    auto record = std::make_unique<T>();
    record->saveFileConfig = std::move(config);
    return record;
  }
  static std::unique_ptr<T> Create() { return Create("mySave"); }
  static std::unique_ptr<T> Create(const FileConfiguration& saveFileConfig) {
    auto record = std::make_unique<T>();
    record->saveFileConfig = std::make_shared<FileConfiguration>(saveFileConfig);
    return record;
  }
  // A copy of the persisted fields and the configuration.
  static std::unique_ptr<T> Duplicate(const T& source) {
    auto record = std::make_unique<T>();
    Json j = Json::object();
    source.WriteJson(j);
    record->OverwriteFromJson(j);
    if (source.saveFileConfig) record->saveFileConfig = std::make_shared<FileConfiguration>(*source.saveFileConfig);
    return record;
  }

  void Save() {
    OnBeforeSave();
    if (!saveFileConfig) {
      hr::Log::Error("[Save] Error, no file configuration is set; nothing was saved");
      return;
    }
    const std::string path = saveFileConfig->GetFilePath();
    try {
      SaveManager<T>::Save(*this, path, SerializationManager::ExistingFileResolveMode::Replace);
    } catch (const std::exception& e) {
      // The save is abandoned; the old file is untouched and the record in memory unchanged.
      hr::Log::Errorf("[Save] Error, fail to save file at {}: {}", path, e.what());
      return;
    }
    OnAfterSave();
  }

  // True when the record was read from its file; false when it was reset to defaults instead.
  bool Load() {
    OnBeforeLoad();
    bool ok = false;
    if (saveFileConfig)
      ok = SaveManager<T>::LoadTo(*this, saveFileConfig->GetFilePath());
    else
      hr::Log::Error("[Save] Error, no file configuration is set; the record is reset");
    if (!ok) ResetData();
    OnAfterLoad();
    return ok;
  }

  void DeleteFile() {
    if (saveFileConfig) SaveManager<T>::DeleteSaveFile(saveFileConfig->GetFilePath());
  }

 protected:
  virtual void ResetData() {}
  virtual void OnBeforeSave() {}
  virtual void OnAfterSave() {}
  virtual void OnBeforeLoad() {}
  virtual void OnAfterLoad() {}
};

}  // namespace CorvaneTools::Core::Save
