// The assets of one engine: resources loaded by name from assets/resources/ and templates from
// assets/, each loaded once and kept until the engine ends.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Types.h"

namespace hr {

class AssetStore : public Subsystem {
 public:
  AssetStore();
  ~AssetStore() override;

  // The store of the current engine (made on first use).
  static AssetStore& Current();

  // A resource by name ("GameSettings", "Debug/DebugInterstitial"): null with error set when the
  // file is missing, malformed or does not describe a known asset type. A file without "type"
  // holds the fields of `expected`, or of the registered asset type named like the file.
  Asset* LoadResource(std::string_view name, std::string& error, const reflect::TypeInfo* expected = nullptr);
  // True when the resource file names no type and no registered asset type matches it: plain data
  // for whoever reads it by name.
  static bool IsUntypedData(const Json& doc, std::string_view name);
  // A shared record by name (resources/<name>.json naming a record type, or holding the fields of
  // `base` when it names none): loaded once, the same record for every load. Points at the record's
  // `base` part; null with error set when the file is missing or broken or is not a `base`.
  std::shared_ptr<void> LoadRecord(std::string_view name, const reflect::TypeInfo& base, std::string& error);
  // The name a loaded record (given as a pointer to its `base` part) was loaded by; empty otherwise.
  std::string RecordName(const reflect::TypeInfo& base, const void* p) const;
  // A template by path below the asset root, without extension ("prefabs/Ball").
  Prefab* LoadPrefab(std::string_view path, std::string& error);
  // Reads every loaded resource and template again from its file, in place (whoever holds one keeps
  // the same object, now with the file's values), and forgets the shared records, so their next load
  // reads the file. Content hot reload: check the content first, a bad file is only reported here.
  void Refresh(std::vector<std::string>& errors);
  // A resource or template that is loaded, by instance id.
  Asset* FindLoaded(uint64_t instanceId) const;
  void Clear();

  // Turns a name given in content into a safe relative path: no absolute paths, no "..".
  static bool CleanName(std::string_view name, std::string& clean, std::string& error);

 private:
  std::map<std::string, std::unique_ptr<Asset>, std::less<>> resources_;
  std::map<std::string, std::unique_ptr<Prefab>, std::less<>> prefabs_;
  struct Record {
    std::shared_ptr<void> record;  // the whole record, of `type`
    const reflect::TypeInfo* type = nullptr;
  };
  std::map<std::string, Record, std::less<>> records_;
  std::vector<std::string> loading_;
};

// Makes references to assets and templates in JSON ({"asset": name}, {"prefab": path}) load
// through the current engine's store. Done by InstallContentLoader and by the store itself.
void InstallAssetHooks();

namespace Resources {
void LogWrongType(std::string_view name, const char* wanted, const Asset& got);
// Loads (once) and returns the resource of that name, or null. A missing file is not an error;
// a broken one is logged with the file and field.
Asset* Load(std::string_view name, const reflect::TypeInfo* expected = nullptr);
template <class T>
T* Load(std::string_view name) {
  Asset* a = Load(name, reflect::Registry::Instance().Of<T>());
  T* t = dynamic_cast<T*>(a);
  if (a && !t) LogWrongType(name, typeid(T).name(), *a);
  return t;
}
// The shared record of that name (a transition, a shake: see AssetStore::LoadRecord), or null with
// the problem logged (a missing file included: code asks for a record it expects to exist).
std::shared_ptr<void> LoadRecord(std::string_view name, const reflect::TypeInfo* base);
template <class T>
std::shared_ptr<T> LoadRecord(std::string_view name) {
  std::shared_ptr<void> r = LoadRecord(name, reflect::Registry::Instance().Of<T>());
  return r ? std::shared_ptr<T>(r, static_cast<T*>(r.get())) : nullptr;
}
}  // namespace Resources

// Reads a whole file; false with a message when it cannot be read.
bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string& error);

}  // namespace hr
