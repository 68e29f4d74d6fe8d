/*
 * Maps the sample record to and from JSON and points it at its file. The hooks copy saveConfig
 * into saveFileConfig before the base class reads it, so an edited configuration takes effect at
 * the next save or load.
 */
#include "toolkit/core/ScriptableSaveData.h"

namespace CorvaneTools::Core::Save {

void ScriptableSaveData::WriteJson(Json& out) const {
  JsonField::Write(out, "saveConfig", saveConfig);
  JsonField::Write(out, "lastSaveDate", lastSaveDate.ToString());
  JsonField::Write(out, "score", score);
}

void ScriptableSaveData::OverwriteFromJson(const Json& in) {
  JsonField::Read(in, "saveConfig", saveConfig);
  std::string date;
  JsonField::Read(in, "lastSaveDate", date);
  // An empty date leaves lastSaveDate as it was; a text that does not parse throws.
  if (!date.empty()) {
    auto parsed = hr::DateTime::Parse(date);
    if (!parsed) throw hr::FormatException("member 'lastSaveDate': '" + date + "' is not a date");
    lastSaveDate = *parsed;
  }
  JsonField::Read(in, "score", score);
}

void ScriptableSaveData::ResetData() {
  SaveData::ResetData();
  score = 0;
}

void ScriptableSaveData::OnBeforeSave() {
  SaveData::OnBeforeSave();
  saveFileConfig = std::make_shared<FileConfiguration>(saveConfig);
}

void ScriptableSaveData::OnBeforeLoad() {
  SaveData::OnBeforeLoad();
  saveFileConfig = std::make_shared<FileConfiguration>(saveConfig);
}

}  // namespace CorvaneTools::Core::Save
