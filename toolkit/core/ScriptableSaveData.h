// The ready-made sample record: its editor-set saveConfig decides the file of every save and load.
#pragma once

#include "engine/platform/DateTime.h"
#include "toolkit/core/SaveData.h"

namespace CorvaneTools::Core::Save {

class ScriptableSaveData : public SaveData<ScriptableSaveData> {
 public:
  FileConfiguration saveConfig;
  hr::DateTime lastSaveDate;
  float score = 0;

  void SaveInEditor() { Save(); }
  void LoadInEditor() { Load(); }
  void DeleteFileInEditor() { DeleteFile(); }

  void WriteJson(Json& out) const override;
  void OverwriteFromJson(const Json& in) override;

 protected:
  void ResetData() override;
  void OnBeforeSave() override;
  void OnBeforeLoad() override;
};

}  // namespace CorvaneTools::Core::Save
