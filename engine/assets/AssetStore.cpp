/*
 * Turns JSON files below the asset root into engine objects and keeps them by name in three maps:
 * assets, shared records and prefab templates. A load cleans the name into a key, looks in its
 * map, and only on a miss reads and parses the file; failures give null and a text in `error`.
 * Assets and records share the steps that open a file and fill the fields, and Refresh runs the
 * same steps on objects already loaded. The hooks installed at the end let the reflection code
 * reach the store of the current engine, and the Resources functions add logging on top.
 */
#include "engine/assets/AssetStore.h"

#include "engine/assets/AssetRoot.h"
#include "engine/core/Log.h"
#include "engine/platform/AssetFile.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"

namespace hr {

bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string& error) {
  if (!AssetFile::Read(path, text, error)) return false;
  // A UTF-8 byte-order mark is allowed and skipped.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF)
    text.erase(0, 3);
  return true;
}

std::unique_ptr<Prefab> Prefab::FromText(std::string_view text, std::filesystem::path file, std::string& error) {
  Json doc;
  std::string parseError;
  if (!reflect::ParseJson(text, doc, parseError)) {
    error = file.string() + ": " + parseError;
    return nullptr;
  }
  // The order of the tests matters: "root" is subscripted only once the document is known to be an
  // object that has it.
  if (!doc.is_object() || !doc.contains("root") || !doc["root"].is_object()) {
    error = file.string() + ": a template file holds one object {\"root\": {...}}";
    return nullptr;
  }
  // Other keys are refused, so a misspelt or misplaced one is reported instead of silently
  // ignored.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "root") {
      error = file.string() + ": unknown key '" + it.key() + "' (a template file holds {\"root\": {...}})";
      return nullptr;
    }
  auto p = std::unique_ptr<Prefab>(new Prefab());
  Json& root = p->root_.Set();
  // Moves the tree out of `doc`, so from here on the name must be read from `root`; doc["root"] no
  // longer holds it.
  root = std::move(doc["root"]);
  p->file_ = std::move(file);
  if (root.contains("name") && root["name"].is_string()) p->SetName(root["name"].get<std::string>());
  return p;
}

// The hooks hold no pointer to this store. They look up the current engine's store on each call,
// so a second store installing them again changes nothing.
AssetStore::AssetStore() { InstallAssetHooks(); }
AssetStore::~AssetStore() = default;

AssetStore& AssetStore::Current() { return Engine::Current().GetOrAddSubsystem<AssetStore>(); }

// Assets and prefabs are owned here, so raw pointers from earlier loads end with this call.
// Records are shared, and anyone still holding one keeps it.
void AssetStore::Clear() {
  resources_.clear();
  prefabs_.clear();
  records_.clear();
}

// Makes the key used both in the maps and to build the file path. On failure `clean` is untouched,
// and `error` lacks the kind of thing asked for, which each caller puts in front.
bool AssetStore::CleanName(std::string_view name, std::string& clean, std::string& error) {
  std::string s(name);
  // "GameSettings.json" and "GameSettings" give the same key. The size test leaves a bare ".json"
  // as it is instead of making it empty.
  if (s.size() > 5 && s.compare(s.size() - 5, 5, ".json") == 0) s.resize(s.size() - 5);
  if (s.empty()) {
    error = "an empty name";
    return false;
  }
  const std::filesystem::path p(s);
  if (p.is_absolute() || s.find('\\') != std::string::npos || s.find('\0') != std::string::npos) {
    error = "'" + s + "' must be a relative name below the asset folder";
    return false;
  }
  // Compared part by part, so "a..b" is accepted while "a/../b", which could climb out of the
  // asset folder, is not.
  for (const auto& part : p)
    if (part == ".." || part == ".") {
      error = "'" + s + "' must not contain '.' or '..'";
      return false;
    }
  // Normalising merges spellings such as "prefabs//Ball" and "prefabs/Ball", which would otherwise
  // load two objects from one file.
  clean = p.lexically_normal().generic_string();
  return true;
}

namespace {
const reflect::TypeInfo* AssetTypeNamed(std::string_view name) {
  // Only the last part of the name counts, so "ui/GameSettings" looks for a type called
  // GameSettings.
  const std::string stem = std::filesystem::path(std::string(name)).filename().string();
  const reflect::TypeInfo* t = reflect::Registry::Instance().Find(stem);
  return t && t->GetKind() == reflect::TypeKind::Asset ? t : nullptr;
}
}  // namespace

bool AssetStore::IsUntypedData(const Json& doc, std::string_view name) {
  // True for exactly the objects that OpenResource would refuse when no expected type is given: no
  // "type" key and no asset type of the file's name.
  return doc.is_object() && !doc.contains("type") && !AssetTypeNamed(name);
}

namespace {
// A resource file read and split into its type and fields. `fields` points into `doc`.
struct ResourceDoc {
  std::filesystem::path file;
  std::string where;  // "<file>: asset '<name>'"
  Json doc;
  const reflect::TypeInfo* type = nullptr;
  // Null when the file has a "type" but no "fields". A copy of the struct would still point into
  // the original's `doc`, so it is filled in place and passed by reference.
  const Json* fields = nullptr;
};

// `expected`: the type a file without "type" holds. `kindOf`: when set, "type" is looked up among
// the kinds of that type (a record file for a transition field may write "Animator").
bool OpenResource(const std::string& key, const reflect::TypeInfo* expected, const reflect::TypeInfo* kindOf,
                  ResourceDoc& r, std::string& error) {
  r.file = Assets::Root() / "resources" / (key + ".json");
  if (!AssetFile::Exists(r.file)) {
    // Resources::Load recognises a missing file by the opening words "no resource named", so the
    // two must change together.
    error = "no resource named '" + key + "' (" + r.file.string() + " does not exist)";
    return false;
  }
  std::string text;
  if (!ReadTextFile(r.file, text, error)) return false;
  std::string parseError;
  if (!reflect::ParseJson(text, r.doc, parseError)) {
    error = r.file.string() + ": " + parseError;
    return false;
  }
  r.where = r.file.string() + ": asset '" + key + "'";
  if (!r.doc.is_object()) {
    error = r.where + ": a resource file holds {\"type\": name, \"fields\": {...}}";
    return false;
  }
  if (r.doc.contains("type")) {
    // With "type" present the fields belong under "fields"; one left at the top level is reported
    // here.
    for (auto it = r.doc.begin(); it != r.doc.end(); ++it)
      if (it.key() != "type" && it.key() != "fields") {
        error = r.where + ": unknown key '" + it.key() + "' (a resource file holds \"type\" and \"fields\")";
        return false;
      }
    if (!r.doc["type"].is_string()) {
      error = r.where + ", field 'type': expected a type name, got " + reflect::Describe(r.doc["type"]);
      return false;
    }
    std::string typeError;
    const std::string typeName = r.doc["type"].get<std::string>();
    r.type = kindOf ? reflect::Registry::Instance().FindKindOf(typeName, *kindOf, typeError)
                    : reflect::Registry::Instance().Find(typeName, typeError);
    if (!r.type) {
      error = r.where + ", field 'type': " + typeError;
      return false;
    }
    if (r.doc.contains("fields")) r.fields = &r.doc["fields"];
  } else {
    // Without "type" the whole object is the fields of the type asked for.
    r.type = expected ? expected : AssetTypeNamed(key);
    if (!r.type) {
      error = r.where + ": the file names no \"type\" and no asset type is named '" + key + "'";
      return false;
    }
    r.fields = &r.doc;
  }
  return true;
}

// Reads the fields strictly; false with every problem in error, one line each.
bool ReadResourceFields(const ResourceDoc& r, void* obj, std::string& error) {
  // A file with only a "type" leaves the object as it is: defaults for a new one, current values
  // during Refresh.
  if (!r.fields) return true;
  reflect::ReadContext ctx;
  ctx.strict = true;
  reflect::ReadFields(*r.type, obj, *r.fields, ctx);
  if (!ctx.HasErrors()) return true;
  // Starting from an empty string keeps the separator right, since a newline is added only before
  // the second and later problems.
  error.clear();
  for (const auto& e : ctx.Errors())
    error +=
        (error.empty() ? "" : "\n") + r.where + (e.field.empty() ? "" : ", field '" + e.field + "'") + ": " + e.message;
  return false;
}
}  // namespace

Asset* AssetStore::LoadResource(std::string_view name, std::string& error, const reflect::TypeInfo* expected) {
  std::string key;
  if (!CleanName(name, key, error)) {
    error = "resource " + error;
    return nullptr;
  }
  if (auto it = resources_.find(key); it != resources_.end()) {
    // An asset destroyed since it was loaded is dropped from the map and read again from its file
    // as a new object.
    if (!it->second->IsDestroyed()) return it->second.get();
    resources_.erase(it);
  }
  ResourceDoc r;
  if (!OpenResource(key, expected, nullptr, r, error)) return nullptr;
  const reflect::TypeInfo* type = r.type;
  // The file chooses the type, so it may name one that is registered but is not an asset; that is
  // caught before anything is created.
  if (type->GetKind() != reflect::TypeKind::Asset || !type->CanCreate()) {
    error = r.where + ", field 'type': " + type->Name() + " is not an asset type that can be created";
    return nullptr;
  }
  std::unique_ptr<Object> obj = type->CreateObject();
  auto* asset = dynamic_cast<Asset*>(obj.get());
  if (!asset) {
    error = r.where + ", field 'type': " + type->Name() + " does not derive from Asset";
    return nullptr;
  }
  // Ownership is handed over only after the cast has succeeded. On the failing path above, `obj`
  // still owns the object and frees it.
  obj.release();
  std::unique_ptr<Asset> owned(asset);
  owned->assetPath_ = key;
  owned->SetName(std::filesystem::path(key).filename().string());
  // Kept before its fields are read, so assets that refer to each other get the same objects.
  Asset* raw = owned.get();
  resources_[key] = std::move(owned);
  if (!ReadResourceFields(r, type->FromObject(raw), error)) {
    resources_.erase(key);
    return nullptr;
  }
  return raw;
}

std::shared_ptr<void> AssetStore::LoadRecord(std::string_view name, const reflect::TypeInfo& base, std::string& error) {
  std::string key;
  if (!CleanName(name, key, error)) {
    error = "record " + error;
    return nullptr;
  }
  // Gives the record as a `base`. The upcast may move the address, so the returned pointer shares
  // ownership with the whole record but points at its base part. A cached record of another kind
  // gives an error here too.
  auto asBase = [&](const Record& rec) -> std::shared_ptr<void> {
    void* p = reflect::UpcastTo(*rec.type, rec.record.get(), base);
    if (!p) {
      error = "the record '" + key + "' holds a " + rec.type->Name() + ", which is not a kind of " + base.Name();
      return nullptr;
    }
    return std::shared_ptr<void>(rec.record, p);
  };
  if (auto it = records_.find(key); it != records_.end()) return asBase(it->second);
  ResourceDoc r;
  // `base` serves twice: as the type of a file without "type", and as the family in which a
  // written "type" is looked up.
  if (!OpenResource(key, &base, &base, r, error)) return nullptr;
  if (r.type->GetKind() != reflect::TypeKind::Record || !r.type->CanMakeShared()) {
    error = r.where + ", field 'type': " + r.type->Name() + " is not a record type that can be made";
    return nullptr;
  }
  Record rec{r.type->MakeShared(), r.type};
  // Unlike an asset, a record enters the map only after its fields were read, so a failed one is
  // never kept and the next call reads the file again.
  if (!ReadResourceFields(r, rec.record.get(), error)) return nullptr;
  // Kept even when it is of another kind than asked for, so the next ask gets the same record.
  return asBase(records_[key] = std::move(rec));
}

std::string AssetStore::RecordName(const reflect::TypeInfo& base, const void* p) const {
  // Needed before the comparison below: UpcastTo gives null for a record of another kind, and a
  // null `p` would match it.
  if (!p) return {};
  for (const auto& [key, rec] : records_)
    if (reflect::UpcastTo(*rec.type, rec.record.get(), base) == p) return key;
  return {};
}

Prefab* AssetStore::LoadPrefab(std::string_view path, std::string& error) {
  std::string key;
  if (!CleanName(path, key, error)) {
    error = "template " + error;
    return nullptr;
  }
  if (auto it = prefabs_.find(key); it != prefabs_.end()) {
    if (!it->second->IsDestroyed()) return it->second.get();
    prefabs_.erase(it);
  }
  // Templates are addressed from the asset root itself, not from "resources": "prefabs/Ball" is
  // the file prefabs/Ball.json.
  const auto file = Assets::Root() / (key + ".json");
  if (!AssetFile::Exists(file)) {
    error = "no template '" + key + "' (" + file.string() + " does not exist)";
    return nullptr;
  }
  std::string text;
  if (!ReadTextFile(file, text, error)) return nullptr;
  auto p = Prefab::FromText(text, file, error);
  if (!p) return nullptr;
  // The writeRef hook writes this path, so it must be the key by which the template can be loaded
  // again.
  p->assetPath_ = key;
  Prefab* raw = p.get();
  prefabs_[key] = std::move(p);
  return raw;
}

// Re-reads what is loaded and updates assets and prefabs in place, so pointers to them stay valid.
// A failing file adds to `errors` and the rest carry on.
void AssetStore::Refresh(std::vector<std::string>& errors) {
  for (auto& [key, asset] : resources_) {
    if (asset->IsDestroyed()) continue;
    const reflect::TypeInfo* type = reflect::Registry::Instance().OfObject(*asset);
    ResourceDoc r;
    std::string error;
    if (!type || !OpenResource(key, type, nullptr, r, error)) {
      // The error is empty only when the type was not found, because OpenResource is then not
      // called.
      errors.push_back(error.empty() ? "resource '" + key + "' has no registered type" : error);
      continue;
    }
    // A living object cannot change its class, so it keeps its old fields and the change is only
    // reported.
    if (r.type != type) {
      errors.push_back(r.where + ": it now names the type " + r.type->Name() + " instead of " + type->Name() +
                       "; a restart takes it");
      continue;
    }
    if (!ReadResourceFields(r, type->FromObject(asset.get()), error)) errors.push_back(error);
  }
  for (auto& [key, prefab] : prefabs_) {
    if (prefab->IsDestroyed()) continue;
    std::string text, error;
    if (!ReadTextFile(prefab->File(), text, error)) {
      errors.push_back(error);
      continue;
    }
    // Parsed into a separate template first, so a broken file leaves the loaded one with its old
    // tree.
    auto fresh = Prefab::FromText(text, prefab->File(), error);
    if (!fresh) {
      errors.push_back(error);
      continue;
    }
    // Only the tree is replaced; the object's name, path and identity stay as they were.
    prefab->root_ = std::move(fresh->root_);
  }
  // Records are not updated in place. Holders keep the old one, the next LoadRecord reads the file
  // anew, and RecordName no longer knows the old pointers.
  records_.clear();
}

Asset* AssetStore::FindLoaded(uint64_t id) const {
  // Destroyed objects may still sit in the maps until they are next loaded, so they are skipped
  // here.
  for (const auto& [k, a] : resources_)
    if (a->GetInstanceID() == id && !a->IsDestroyed()) return a.get();
  for (const auto& [k, p] : prefabs_)
    if (p->GetInstanceID() == id && !p->IsDestroyed()) return p.get();
  return nullptr;
}

void InstallAssetHooks() {
  reflect::AssetHooks h;
  h.loadAsset = [](std::string_view name, std::string& error) -> Object* {
    return AssetStore::Current().LoadResource(name, error);
  };
  h.loadPrefab = [](std::string_view path, std::string& error) -> Object* {
    return AssetStore::Current().LoadPrefab(path, error);
  };
  h.writeRef = [](const Object& o) -> Json {
    // Prefab is tested first because it is also an Asset and would otherwise be written under
    // "asset".
    if (auto* p = dynamic_cast<const Prefab*>(&o)) return Json{{"prefab", p->AssetPath()}};
    if (auto* a = dynamic_cast<const Asset*>(&o); a && !a->AssetPath().empty()) return Json{{"asset", a->AssetPath()}};
    return Json();
  };
  h.findAsset = [](int64_t id) -> Object* {
    // A lookup must not create anything: without an engine or a store nothing can have been
    // loaded, so the answer is null. The load hooks use Current(), which creates the store when
    // needed.
    Engine* e = Engine::TryCurrent();
    auto* store = e ? e->GetSubsystem<AssetStore>() : nullptr;
    return store ? store->FindLoaded(static_cast<uint64_t>(id)) : nullptr;
  };
  h.loadRecord = [](std::string_view name, const reflect::TypeInfo& base, std::string& error) {
    return AssetStore::Current().LoadRecord(name, base, error);
  };
  h.recordName = [](const reflect::TypeInfo& base, const void* p) -> std::string {
    Engine* e = Engine::TryCurrent();
    auto* store = e ? e->GetSubsystem<AssetStore>() : nullptr;
    return store ? store->RecordName(base, p) : std::string();
  };
  reflect::SetAssetHooks(std::move(h));
}

namespace Resources {

Asset* Load(std::string_view name, const reflect::TypeInfo* expected) {
  AssetStore& store = AssetStore::Current();
  std::string error;
  Asset* a = store.LoadResource(name, error, expected);
  // A missing resource is an ordinary answer; a broken one is a content error.
  if (!a && error.rfind("no resource named", 0) != 0) Log::Errorf("Resources.Load(\"{}\"): {}", name, error);
  return a;
}

std::shared_ptr<void> LoadRecord(std::string_view name, const reflect::TypeInfo* base) {
  if (!base) {
    Log::Errorf("Resources.LoadRecord(\"{}\"): the record type is not registered", name);
    return nullptr;
  }
  std::string error;
  std::shared_ptr<void> r = AssetStore::Current().LoadRecord(name, *base, error);
  // Unlike Load, a missing file is logged here as well, since each failure is treated as an error.
  if (!r) Log::Errorf("Resources.LoadRecord(\"{}\"): {}", name, error);
  return r;
}

void LogWrongType(std::string_view name, const char* wanted, const Asset& got) {
  // An unregistered type has no reflected name, so the message falls back to the demangled C++
  // one.
  const reflect::TypeInfo* t = reflect::Registry::Instance().OfObject(got);
  Log::Errorf("Resources.Load(\"{}\"): the resource is a {}, not a {}", name,
              t ? t->Name() : reflect::Demangle(typeid(got).name()),
              reflect::NormalizeTypeName(reflect::Demangle(wanted)));
}

}  // namespace Resources

}  // namespace hr
