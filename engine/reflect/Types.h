// The type registry's data: descriptions of value types, fields, methods and registered types,
// and the contexts that reading, writing and cloning go through.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reflect/JsonFwd.h"

namespace hr {
class GameObject;
class Component;
}  // namespace hr

namespace hr::reflect {

// What a field's value is, as content and tools see it.
enum class Kind {
  Bool,
  Int,
  Float,
  String,
  Enum,
  Vector,     // 2-, 3- or 4-float vector (size says which)
  IntVector,  // 2- or 3-int vector
  Quaternion,
  Color,
  Rect,
  Curve,
  List,   // std::vector
  Array,  // std::array (size fixed)
  Record,
  ObjectRef,  // game object, component, asset or template
  EventList,
};
const char* ToString(Kind k);

// The readable name of a C++ type (Json.cpp).
std::string Demangle(const char* mangled);

// What a registered type is.
enum class TypeKind { Record, Component, Asset, GameObject };

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int64_t>> values;  // declaration order
  const std::pair<std::string, int64_t>* FindByName(std::string_view n) const;
  const std::pair<std::string, int64_t>* FindByValue(int64_t v) const;
};

struct TypeDesc {
  Kind kind;
  std::string name;  // "float", "List<int>", "Ref<Shooter>"
  std::type_index cpp;
  const TypeDesc* element = nullptr;        // List, Array
  size_t size = 0;                          // Array length, vector dimension
  std::type_index target = typeid(void);    // Record: the record; ObjectRef: the referenced class
  const EnumInfo* (*enumInfo)() = nullptr;  // Enum: names when registered
};

// One failure while reading: the member path inside the object ("speed", "config.fileName",
// "items[2]") and what was wrong.
struct FieldError {
  std::string field;
  std::string message;
};

class ReadContext {
 public:
  virtual ~ReadContext() = default;

  // Members of records that match no field: ignored, or an error when strict (content files).
  bool strict = false;

  void Push(std::string segment);  // "name" or "[3]"
  void Pop();
  std::string CurrentPath() const;
  void Error(std::string message);
  bool HasErrors() const { return !errors_.empty(); }
  size_t ErrorCount() const { return errors_.size(); }
  const std::vector<FieldError>& Errors() const { return errors_; }
  void ClearErrors() { errors_.clear(); }
  // Prefix added before every recorded member path (the owner's field when reading a component).
  class Scope {
   public:
    Scope(ReadContext& c, std::string segment) : c_(c) { c_.Push(std::move(segment)); }
    ~Scope() { c_.Pop(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadContext& c_;
  };

  // Resolves a reference value: {"ref": id, ...} (local to a content file), {"instanceID": n} (a
  // live object), {"asset": name} (a resource), {"prefab": path} (a template). Sets error and
  // returns null on failure; returns null without error for an object that no longer exists.
  Object* Resolve(const Json& ref, std::string& error);

 protected:
  virtual Object* ResolveLocal(const Json& ref, std::string& error);
  virtual Object* ResolveInstance(int64_t instanceId, std::string& error);

 private:
  std::vector<std::string> path_;
  std::vector<FieldError> errors_;
};

class WriteContext {
 public:
  virtual ~WriteContext() = default;
  // Assets by name, templates by path, live objects by instance id.
  virtual Json WriteRef(const Object& o);
};

// Maps originals to their copies while a hierarchy is cloned; references to objects outside the
// copied hierarchy are kept.
class CloneContext {
 public:
  std::unordered_map<const Object*, Object*> map;
  Object* Remap(Object* o) const {
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  }
};

class TypeInfo;

// How references to assets and templates are loaded and written; installed by the asset module.
struct AssetHooks {
  std::function<Object*(std::string_view name, std::string& error)> loadAsset;
  std::function<Object*(std::string_view path, std::string& error)> loadPrefab;
  std::function<Json(const Object&)> writeRef;  // null Json: not an asset
  std::function<Object*(int64_t instanceId)> findAsset;
  // Shared records by name (resources/<name>.json holding a record type): the same record for every
  // use of the name, pointing at a `base` (IsA checked); null with error set otherwise.
  std::function<std::shared_ptr<void>(std::string_view name, const TypeInfo& base, std::string& error)> loadRecord;
  // The name a loaded shared record was loaded by (p points at its `base` part); empty for others.
  std::function<std::string(const TypeInfo& base, const void* p)> recordName;
};
void SetAssetHooks(AssetHooks hooks);
const AssetHooks& GetAssetHooks();

// Typed attributes put on a member at registration (a tool's marking with its settings), at most
// one of each type; copies share them.
class Attributes {
 public:
  template <class A>
  void Set(A a) {
    map_[std::type_index(typeid(A))] = std::make_shared<const A>(std::move(a));
  }
  template <class A>
  const A* Get() const {
    auto it = map_.find(std::type_index(typeid(A)));
    return it == map_.end() ? nullptr : static_cast<const A*>(it->second.get());
  }
  bool Empty() const { return map_.empty(); }

 private:
  std::map<std::type_index, std::shared_ptr<const void>> map_;
};

struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  JsonValue meta = JsonValue::EmptyObject();  // free-form attributes (inspector ranges, descriptions)
  Attributes attributes;
  bool isProperty = false;  // read and written through accessors
  // All take a pointer to an object of the type the field is listed on.
  std::function<void(const void* obj, Json& out, WriteContext&)> write;
  // Reads straight into the field; false (and errors recorded) on failure.
  std::function<bool(void* obj, const Json& in, ReadContext&)> read;
  // Reads into a copy; returns the action that stores it, or an empty function on failure.
  std::function<std::function<void()>(void* obj, const Json& in, ReadContext&)> stage;
  std::function<void(void* dst, const void* src, CloneContext&)> copy;
  // The field's storage, or null for a property.
  std::function<void*(void* obj)> address;
};

struct ParamInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  JsonValue defaultValue;  // empty: the argument must be given
  // Dry-run conversion of an argument, for content checks.
  std::function<bool(const Json& arg, ReadContext&)> check;
};

struct MethodInfo {
  std::string name;
  std::vector<ParamInfo> params;
  const TypeDesc* result = nullptr;  // null: void
  JsonValue meta = JsonValue::EmptyObject();
  Attributes attributes;
  // Arguments already completed with defaults; the result (left null for void) goes to `result`.
  // Throws ArgumentException on a bad argument.
  std::function<void(void* obj, const std::vector<Json>& args, Json& result)> invoke;
};

class TypeInfo {
 public:
  const std::string& Name() const { return name_; }            // "CorvaneTools.Menus.MenuManager"
  const std::string& ShortName() const { return shortName_; }  // "MenuManager"
  TypeKind GetKind() const { return kind_; }
  std::type_index CppType() const { return cpp_; }
  const TypeInfo* Base() const;

  // Fields and methods, the base type's first; each takes a pointer to an object of this type.
  const std::vector<FieldInfo>& Fields() const;
  const FieldInfo* FindField(std::string_view name) const;
  const std::vector<MethodInfo>& Methods() const;
  const MethodInfo* FindMethod(std::string_view name) const;
  bool IsA(const TypeInfo& other) const;

  // Engine objects (components, assets, game objects).
  void* FromObject(Object* o) const { return fromObject_ ? fromObject_(o) : nullptr; }
  const void* FromObject(const Object* o) const { return FromObject(const_cast<Object*>(o)); }
  bool CanCreate() const { return static_cast<bool>(addComponent_) || static_cast<bool>(createObject_); }
  bool IsTransform() const { return isTransform_; }
  // Adds a component of this type to go (a transform type replaces go's transform).
  Component* AddTo(GameObject& go) const;
  std::unique_ptr<Object> CreateObject() const;
  // Records: a fresh default one, shared (null for an abstract or non-record type).
  bool CanMakeShared() const { return static_cast<bool>(makeShared_); }
  std::shared_ptr<void> MakeShared() const { return makeShared_ ? makeShared_() : nullptr; }

  // Filled by the builder.
  std::string name_, shortName_;
  TypeKind kind_ = TypeKind::Record;
  std::type_index cpp_ = typeid(void);
  std::optional<std::type_index> base_;
  void* (*upcast_)(void*) = nullptr;  // this type's pointer to its base's
  void* (*fromObject_)(Object*) = nullptr;
  std::function<Component*(GameObject&)> addComponent_;
  std::function<std::unique_ptr<Object>()> createObject_;
  std::function<std::shared_ptr<void>()> makeShared_;
  bool isTransform_ = false;
  std::vector<FieldInfo> ownFields_;
  std::vector<MethodInfo> ownMethods_;

 private:
  void Resolve() const;
  mutable uint64_t resolvedAt_ = 0;
  mutable const TypeInfo* base_resolved_ = nullptr;
  mutable std::vector<FieldInfo> fields_;
  mutable std::vector<MethodInfo> methods_;
};

class Registry {
 public:
  static Registry& Instance();

  // Adds a type; a second registration of the same C++ type is ignored, a second type under a
  // taken name is refused and reported by Problems().
  TypeInfo* Add(std::unique_ptr<TypeInfo> info);
  // By full name ("Game.Shooter") or by short name when only one type has it.
  const TypeInfo* Find(std::string_view name) const;
  // Like Find, with a reason when nothing or more than one type matches.
  const TypeInfo* Find(std::string_view name, std::string& error) const;
  // Among the types of one kind only (a scene's "type" of a component), so a short name another
  // kind shares (the engine's Animator component, the menus' Animator transition) still finds it.
  const TypeInfo* Find(std::string_view name, TypeKind kind, std::string& error) const;
  // Among `base` and the types derived from it.
  const TypeInfo* FindKindOf(std::string_view name, const TypeInfo& base, std::string& error) const;
  const TypeInfo* Find(std::type_index t) const;
  template <class T>
  const TypeInfo* Of() const {
    return Find(std::type_index(typeid(T)));
  }
  // The registered type of an object's dynamic type.
  const TypeInfo* OfObject(const Object& o) const;
  std::vector<const TypeInfo*> All() const;
  const std::vector<std::string>& Problems() const { return problems_; }
  uint64_t Generation() const { return generation_; }

  void AddEnum(std::type_index t, EnumInfo info);
  const EnumInfo* FindEnum(std::type_index t) const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::map<std::string, TypeInfo*, std::less<>> byName_;
  std::map<std::string, std::vector<TypeInfo*>, std::less<>> byShortName_;
  std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> enums_;
  std::vector<std::string> problems_;
  uint64_t generation_ = 1;

  template <class Accept>
  const TypeInfo* FindIf(std::string_view name, std::string& error, Accept accept) const;
};

// p, an object of type `from`, as a pointer to its `to` part (a registered base, or `from` itself);
// null when `from` is not a `to`.
void* UpcastTo(const TypeInfo& from, void* p, const TypeInfo& to);

// Reads a registered record (or an object's fields) member by member: members present replace
// fields, missing ones keep their value, unknown ones are ignored (an error when strict).
bool ReadFields(const TypeInfo& type, void* obj, const Json& in, ReadContext& ctx);
void WriteFields(const TypeInfo& type, const void* obj, Json& out, WriteContext& ctx);
void CopyFields(const TypeInfo& type, void* dst, const void* src, CloneContext& ctx);

}  // namespace hr::reflect
