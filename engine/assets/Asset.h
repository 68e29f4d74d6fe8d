// Assets: engine objects that live outside scenes (settings assets, templates). Loaded once per
// engine and kept, so every load by the same name gives the same object.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/reflect/JsonFwd.h"

namespace hr {

class Asset : public Object {
 public:
  Asset() = default;
  ~Asset() override = default;
  // The name it was loaded by: "GameSettings" for resources, "prefabs/Ball" for templates.
  const std::string& AssetPath() const { return assetPath_; }

 private:
  friend class AssetStore;
  std::string assetPath_;
};

// A template (prefab): a hierarchy described by a file under assets/, instantiated on demand.
class Prefab final : public Asset {
 public:
  // A template from the text of a template file ({"root": {...}}); null with error set when the
  // text is malformed. `file` names it in messages.
  static std::unique_ptr<Prefab> FromText(std::string_view text, std::filesystem::path file, std::string& error);
  const Json& Root() const { return root_.Get(); }
  const std::filesystem::path& File() const { return file_; }

 private:
  friend class AssetStore;
  JsonValue root_;  // the file's "root"
  std::filesystem::path file_;
};

}  // namespace hr
