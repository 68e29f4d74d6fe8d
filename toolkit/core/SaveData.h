// A record that survives the application: it knows its file (saveFileConfig), writes itself there as
// compact JSON and reads itself back by overwriting its fields from the file. T is the deriving class.
// Its persisted fields are those of its type registration (HR_REFLECT), written by the engine's JSON
// utility in declaration order; an unregistered T lists them in WriteJson / OverwriteFromJson.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/reflect/JsonUtility.h"
#include "toolkit/core/FileConfiguration.h"
#include "toolkit/core/JsonFields.h"
#include "toolkit/core/SaveManager.h"

namespace CorvaneTools::Core::Save {

template <class T>
class SaveData : public hr::Asset, public JsonSerializable {
 public:
  std::string ToJsonText() const override {
    if (!Registered()) return JsonSerializable::ToJsonText();
    return hr::JsonUtility::ToJson(static_cast<const T&>(*this));
  }
  void OverwriteFromJsonText(std::string_view text) override {
    if (!Registered()) return JsonSerializable::OverwriteFromJsonText(text);
    std::string error;
    // All or nothing: a malformed text or a member of the wrong type changes no field.
    if (!hr::JsonUtility::FromJsonOverwrite(text, static_cast<T&>(*this), &error)) throw hr::FormatException(error);
  }
  std::vector<std::string> OverwriteMembersFromJsonText(std::string_view text) override {
    if (!Registered()) return JsonSerializable::OverwriteMembersFromJsonText(text);
    std::string error;
    std::vector<std::string> memberErrors;
    if (!hr::JsonUtility::FromJsonOverwriteEach(text, static_cast<T&>(*this), memberErrors, &error))
      throw hr::FormatException(error);
    return memberErrors;
  }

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

  // True when the file was written. A file that Load could neither read nor set aside is never
  // written over: the save fails with an error instead.
  bool Save() {
    OnBeforeSave();
    if (!saveFileConfig) {
      hr::Log::Error("[Save] Error, no file configuration is set; nothing was saved");
      return false;
    }
    const std::string path = saveFileConfig->GetFilePath();
    if (path == keptFile_) {
      hr::Log::Errorf("[Save] Error, not saving over {}: it could not be read or kept aside when it was loaded", path);
      return false;
    }
    try {
      SaveManager<T>::Save(*this, path, SerializationManager::ExistingFileResolveMode::Replace);
    } catch (const std::exception& e) {
      // The save is abandoned; the old file is untouched and the record in memory unchanged.
      hr::Log::Errorf("[Save] Error, fail to save file at {}: {}", path, e.what());
      return false;
    }
    OnAfterSave();
    return true;
  }

  // True when the record was read from its file; false when it was reset to defaults instead.
  bool Load() {
    OnBeforeLoad();
    bool ok = false;
    keptFile_.clear();
    if (saveFileConfig) {
      const std::string path = saveFileConfig->GetFilePath();
      bool mustKeep = false;
      ok = SaveManager<T>::LoadTo(*this, path, &mustKeep);
      if (mustKeep) {
        keptFile_ = path;
        hr::Log::Errorf("[Save] {} is left as it is: this run uses a fresh record in memory and does not save it",
                        path);
      }
    } else {
      hr::Log::Error("[Save] Error, no file configuration is set; the record is reset");
    }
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

 private:
  // The file the last Load had to leave as it was, or empty.
  std::string keptFile_;
  static bool Registered() { return hr::reflect::Registry::Instance().template Of<T>() != nullptr; }
};

}  // namespace CorvaneTools::Core::Save
