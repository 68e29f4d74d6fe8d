/*
 * Holds the registry of types and enumerations, the contexts that carry error paths and references
 * while values are read or written, and the loops that apply a type's field accessors to a whole
 * object. Registration only stores what each type declares itself; the full member lists,
 * inherited ones included, are built on the first query and rebuilt after any later registration.
 * The registry and the asset hooks are single shared instances. References in content are resolved
 * through the hooks or by searching the running engine.
 */
#include "engine/reflect/Types.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"

namespace hr::reflect {

const char* ToString(Kind k) {
  switch (k) {
    case Kind::Bool:
      return "bool";
    case Kind::Int:
      return "int";
    case Kind::Float:
      return "float";
    case Kind::String:
      return "string";
    case Kind::Enum:
      return "enum";
    case Kind::Vector:
      return "vector";
    case Kind::IntVector:
      return "int vector";
    case Kind::Quaternion:
      return "quaternion";
    case Kind::Color:
      return "colour";
    case Kind::Rect:
      return "rect";
    case Kind::Curve:
      return "curve";
    case Kind::List:
      return "list";
    case Kind::Array:
      return "array";
    case Kind::Record:
      return "record";
    case Kind::ObjectRef:
      return "reference";
    case Kind::EventList:
      return "event list";
  }
  return "?";
}

// The first match wins in both lookups. With {"A", 1} and {"B", 1}, either name gives 1, but the
// value 1 gives A. The pointer refers into values and lasts as long as that list is unchanged.
const std::pair<std::string, int64_t>* EnumInfo::FindByName(std::string_view n) const {
  for (const auto& v : values)
    if (v.first == n) return &v;
  return nullptr;
}
const std::pair<std::string, int64_t>* EnumInfo::FindByValue(int64_t x) const {
  for (const auto& v : values)
    if (v.second == x) return &v;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Contexts

void ReadContext::Push(std::string segment) { path_.push_back(std::move(segment)); }
void ReadContext::Pop() {
  if (!path_.empty()) path_.pop_back();
}

std::string ReadContext::CurrentPath() const {
  std::string out;
  for (const auto& s : path_) {
    // An index segment attaches without a dot: "items", "[2]", "speed" gives items[2].speed.
    if (!out.empty() && (s.empty() || s[0] != '[')) out += '.';
    out += s;
  }
  return out;
}

// The path is stored as text now, because the scopes that built it will have been popped by the
// time the errors are read.
void ReadContext::Error(std::string message) { errors_.push_back({CurrentPath(), std::move(message)}); }

// The first key present decides, in the order asset, prefab, instanceID, ref; a bad value under it
// fails without trying the others. Null is not an object and is reported as an error here, so a
// caller that accepts null must handle it before calling.
Object* ReadContext::Resolve(const Json& ref, std::string& error) {
  if (!ref.is_object()) {
    error = "expected a reference ({\"ref\": id}, {\"asset\": name}, {\"prefab\": path} or null), got " + Describe(ref);
    return nullptr;
  }
  const AssetHooks& hooks = GetAssetHooks();
  if (auto it = ref.find("asset"); it != ref.end()) {
    if (!it->is_string()) {
      error = "\"asset\" must be a resource name, got " + Describe(*it);
      return nullptr;
    }
    if (!hooks.loadAsset) {
      error = "assets cannot be loaded here";
      return nullptr;
    }
    return hooks.loadAsset(it->get<std::string>(), error);
  }
  if (auto it = ref.find("prefab"); it != ref.end()) {
    if (!it->is_string()) {
      error = "\"prefab\" must be a template path, got " + Describe(*it);
      return nullptr;
    }
    if (!hooks.loadPrefab) {
      error = "templates cannot be loaded here";
      return nullptr;
    }
    return hooks.loadPrefab(it->get<std::string>(), error);
  }
  if (auto it = ref.find("instanceID"); it != ref.end()) {
    if (!it->is_number_integer()) {
      error = "\"instanceID\" must be an integer, got " + Describe(*it);
      return nullptr;
    }
    return ResolveInstance(it->get<int64_t>(), error);
  }
  if (ref.contains("ref")) return ResolveLocal(ref, error);
  error = "expected a reference ({\"ref\": id}, {\"asset\": name}, {\"prefab\": path} or null), got " + Describe(ref);
  return nullptr;
}

Object* ReadContext::ResolveLocal(const Json&, std::string& error) {
  error = "a local reference {\"ref\": id} only works inside a scene or template file";
  return nullptr;
}

Object* ReadContext::ResolveInstance(int64_t id, std::string&) {
  // Live objects only: a reference to something destroyed since reads as none.
  if (Engine* e = Engine::TryCurrent()) {
    // A linear search through the game objects and their components, so the cost of one reference
    // grows with the scene.
    for (GameObject* go : e->AllGameObjects(true)) {
      if (static_cast<int64_t>(go->GetInstanceID()) == id) return go;
      for (const auto& c : go->Components())
        if (static_cast<int64_t>(c->GetInstanceID()) == id) return c.get();
    }
  }
  // Reached when no live object has the id, or when there is no current engine. If this finds
  // nothing either, the result is null and no error message is set.
  if (const auto& find = GetAssetHooks().findAsset) return find(id);
  return nullptr;
}

Json WriteContext::WriteRef(const Object& o) {
  if (const auto& w = GetAssetHooks().writeRef) {
    // The hook declines an object by returning null; the instance id is then written, which
    // ResolveInstance can find while the object lives.
    Json j = w(o);
    if (!j.is_null()) return j;
  }
  return Json{{"instanceID", static_cast<int64_t>(o.GetInstanceID())}};
}

namespace {
AssetHooks& Hooks() {
  // Created on first use, so the hooks can be set or read during the static initialisation of any
  // file.
  static AssetHooks h;
  return h;
}
}  // namespace
// Replaces the whole set: a hook left empty in the new one is gone, even if the old set had it.
void SetAssetHooks(AssetHooks hooks) { Hooks() = std::move(hooks); }
const AssetHooks& GetAssetHooks() { return Hooks(); }

// ---------------------------------------------------------------------------------------------
// Types

const TypeInfo* TypeInfo::Base() const {
  Resolve();
  return base_resolved_;
}

// The reference, and pointers from FindField, stay valid only until the next query after a
// registration, when Resolve clears and refills the list.
const std::vector<FieldInfo>& TypeInfo::Fields() const {
  Resolve();
  return fields_;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const auto& f : Fields())
    if (f.name == name) return &f;
  return nullptr;
}

const std::vector<MethodInfo>& TypeInfo::Methods() const {
  Resolve();
  return methods_;
}

// Unlike a hidden field, a base method with the same name stays in the list. Base methods come
// first, so the search runs backwards; of two methods with one name in the same type, the later
// registered is found.
const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  const auto& ms = Methods();
  // The most derived declaration wins.
  for (auto it = ms.rbegin(); it != ms.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

// A type counts as a kind of itself. Comparing addresses is enough because the registry keeps one
// TypeInfo per C++ type.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    if (t == &other) return true;
  return false;
}

// Null for types without a creator, such as records, assets and abstract components.
Component* TypeInfo::AddTo(GameObject& go) const { return addComponent_ ? addComponent_(go) : nullptr; }

std::unique_ptr<Object> TypeInfo::CreateObject() const { return createObject_ ? createObject_() : nullptr; }

// Each step converts p from one type to its direct base, which can change the address when that
// base is not the first one. The result is null if p is null or if to is neither from nor one of
// its registered bases.
void* UpcastTo(const TypeInfo& from, void* p, const TypeInfo& to) {
  for (const TypeInfo* t = &from; t && p; t = t->Base()) {
    if (t == &to) return p;
    if (!t->upcast_) return nullptr;
    p = t->upcast_(p);
  }
  return nullptr;
}

// Inherited members are wrapped so that every member of a type takes a pointer to that type.
void TypeInfo::Resolve() const {
  // A derived type may be registered before its base, since the order of static initialisation
  // across files is not fixed. The base is therefore looked up on query, and again whenever the
  // generation has moved on.
  const Registry& reg = Registry::Instance();
  if (resolvedAt_ == reg.Generation()) return;
  resolvedAt_ = reg.Generation();
  // While the base is unregistered this is null, and the type shows only its own members.
  base_resolved_ = base_ ? reg.Find(*base_) : nullptr;
  fields_.clear();
  methods_.clear();
  if (base_resolved_ && upcast_ && base_resolved_ != this) {
    // The base accessors cast their void* to the base type, so they must not be given a pointer to
    // the derived one. The base list is already wrapped for its own bases, so a member from two
    // levels up passes through two conversions.
    auto up = upcast_;
    for (const FieldInfo& bf : base_resolved_->Fields()) {
      FieldInfo f = bf;
      f.write = [w = bf.write, up](const void* o, Json& out, WriteContext& c) { w(up(const_cast<void*>(o)), out, c); };
      f.read = [r = bf.read, up](void* o, const Json& in, ReadContext& c) { return r(up(o), in, c); };
      f.stage = [s = bf.stage, up](void* o, const Json& in, ReadContext& c) { return s(up(o), in, c); };
      f.copy = [cp = bf.copy, up](void* d, const void* s, CloneContext& c) { cp(up(d), up(const_cast<void*>(s)), c); };
      // A property has no address. Wrapping the empty function would make it non-empty, and
      // FieldAddress would no longer return null for properties.
      if (bf.address) f.address = [a = bf.address, up](void* o) { return a(up(o)); };
      fields_.push_back(std::move(f));
    }
    for (const MethodInfo& bm : base_resolved_->Methods()) {
      MethodInfo m = bm;
      m.invoke = [inv = bm.invoke, up](void* o, const std::vector<Json>& a, Json& r) { inv(up(o), a, r); };
      methods_.push_back(std::move(m));
    }
  }
  for (const FieldInfo& f : ownFields_) {
    // A field declared again in a derived type hides the base one.
    std::erase_if(fields_, [&](const FieldInfo& x) { return x.name == f.name; });
    // A field declared again moves to the place of its new declaration: base fields a, b and an
    // own field a give b, a.
    fields_.push_back(f);
  }
  for (const MethodInfo& m : ownMethods_) methods_.push_back(m);
}

Registry& Registry::Instance() {
  // Registrations run from static initialisers in many files; a local static makes sure the
  // registry exists before the first of them.
  static Registry r;
  return r;
}

TypeInfo* Registry::Add(std::unique_ptr<TypeInfo> info) {
  // Tested before the name, so registering the same C++ type again is no problem: the first entry
  // stays and the new one is dropped.
  if (auto it = byType_.find(info->cpp_); it != byType_.end()) return it->second;
  if (auto it = byName_.find(info->name_); it != byName_.end()) {
    problems_.push_back("type name '" + info->name_ + "' is registered twice (" + Demangle(info->cpp_.name()) +
                        " and " + Demangle(it->second->cpp_.name()) + "); the second is ignored");
    // The entry returned describes the other C++ type, the one that took the name first.
    return it->second;
  }
  TypeInfo* raw = info.get();
  // types_ owns the entry, and the maps hold plain pointers to it.
  types_.push_back(std::move(info));
  byType_[raw->cpp_] = raw;
  byName_[raw->name_] = raw;
  // Short names need not be unique, so each maps to a list, and FindIf settles which entry is
  // meant.
  byShortName_[raw->shortName_].push_back(raw);
  // Messages name components as content does ("MenuManager"), from this one registration.
  SetTypeName(raw->cpp_, raw->shortName_);
  // Raised after the maps are filled, so the lists rebuilt because of it already see the new type.
  ++generation_;
  return raw;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  std::string error;
  return Find(name, error);
}

const TypeInfo* Registry::Find(std::string_view name, std::string& error) const {
  return FindIf(name, error, [](const TypeInfo&) { return true; });
}

const TypeInfo* Registry::Find(std::string_view name, TypeKind kind, std::string& error) const {
  return FindIf(name, error, [kind](const TypeInfo& t) { return t.GetKind() == kind; });
}

const TypeInfo* Registry::FindKindOf(std::string_view name, const TypeInfo& base, std::string& error) const {
  const TypeInfo* t = FindIf(name, error, [&base](const TypeInfo& c) { return c.IsA(base); });
  std::string ignored;
  // A second lookup without the filter only improves the message: a name that exists but is of the
  // wrong kind is reported as such. An ambiguity message is kept.
  if (!t && error.rfind("unknown type", 0) == 0)
    if (const TypeInfo* other = FindIf(name, ignored, [](const TypeInfo&) { return true; }))
      error = other->Name() + " is not a kind of " + base.Name();
  return t;
}

// A full name wins over a short one. Short names are filtered before they are counted: with
// Game.Pop and UI.Pop registered, Pop is ambiguous in general but is found when accept admits only
// UI.Pop. error is written only on failure.
template <class Accept>
const TypeInfo* Registry::FindIf(std::string_view name, std::string& error, Accept accept) const {
  if (auto it = byName_.find(name); it != byName_.end() && accept(*it->second)) return it->second;
  if (auto it = byShortName_.find(name); it != byShortName_.end()) {
    std::vector<const TypeInfo*> found;
    for (const TypeInfo* t : it->second)
      if (accept(*t)) found.push_back(t);
    if (found.size() == 1) return found.front();
    if (found.size() > 1) {
      error = "type name '" + std::string(name) + "' is ambiguous (";
      for (size_t i = 0; i < found.size(); ++i) error += (i ? ", " : "") + found[i]->name_;
      error += "); write the full name";
      return nullptr;
    }
  }
  error = "unknown type '" + std::string(name) + "'";
  return nullptr;
}

const TypeInfo* Registry::Find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

// The match is on the exact dynamic type: an object of an unregistered subclass gives null, even
// if its base is registered.
const TypeInfo* Registry::OfObject(const Object& o) const { return Find(std::type_index(typeid(o))); }

std::vector<const TypeInfo*> Registry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

// Registering an enumeration again replaces and frees the earlier entry, so pointers from FindEnum
// last only until then.
void Registry::AddEnum(std::type_index t, EnumInfo info) { enums_[t] = std::make_unique<EnumInfo>(std::move(info)); }

const EnumInfo* Registry::FindEnum(std::type_index t) const {
  auto it = enums_.find(t);
  return it == enums_.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------------------------------------
// Fields as a whole

bool ReadFields(const TypeInfo& type, void* obj, const Json& in, ReadContext& ctx) {
  if (!in.is_object()) {
    ctx.Error("expected an object with the fields of " + type.Name() + ", got " + Describe(in));
    return false;
  }
  // The loop follows the text, not the type, so fields the text leaves out are untouched. Values
  // are stored as they are read and stay stored if a later one fails; a caller that needs all or
  // nothing reads into a separate object, as ReadSharedRecord does.
  bool ok = true;
  for (auto it = in.begin(); it != in.end(); ++it) {
    const FieldInfo* f = type.FindField(it.key());
    ReadContext::Scope s(ctx, it.key());
    if (!f) {
      if (ctx.strict) {
        ctx.Error("unknown field of " + type.Name());
        ok = false;
      }
      continue;
    }
    // read stands before ok so that it still runs after a failure, and one pass collects the
    // errors of every field.
    ok = f->read(obj, it.value(), ctx) && ok;
  }
  return ok;
}

void WriteFields(const TypeInfo& type, const void* obj, Json& out, WriteContext& ctx) {
  // Whatever out held before is discarded.
  out = Json::object();
  for (const FieldInfo& f : type.Fields()) {
    Json v;
    f.write(obj, v, ctx);
    out[f.name] = std::move(v);
  }
}

void CopyFields(const TypeInfo& type, void* dst, const void* src, CloneContext& ctx) {
  // Properties are copied through their getter and setter, so the setter's effects happen on dst;
  // members that were not registered are left alone.
  for (const FieldInfo& f : type.Fields()) f.copy(dst, src, ctx);
}

// ---------------------------------------------------------------------------------------------
// The engine's own types, so content files can describe a hierarchy.

HR_REFLECT(hr::GameObject) {
  // As properties, these are stored through their setters, and FieldAddress gives null for them.
  HR_PROPERTY(name, Name, SetName);
  HR_PROPERTY(tag, Tag, SetTag);
  HR_PROPERTY(layer, Layer, SetLayer);
  HR_PROPERTY(active, ActiveSelf, SetActive);
  // The parameter has no default, so calling it by name without an argument throws.
  HR_METHOD(SetActive, "value");
}

// Empty but needed: without this entry the types below would have no resolved base, and
// IsA(Component) would be false for them.
HR_REFLECT(hr::Component) {}
HR_REFLECT(hr::Behaviour) {
  HR_BASE(hr::Component);
  HR_METHOD(StopAllCoroutines);
}

HR_REFLECT(hr::Transform) {
  // AddTo for this type returns the transform the game object already has instead of adding a
  // component.
  HR_BASE(hr::Component);
  HR_PROPERTY(localPosition, LocalPosition, SetLocalPosition);
  HR_PROPERTY(localRotation, LocalRotation, SetLocalRotation);
  HR_PROPERTY(localScale, LocalScale, SetLocalScale);
  HR_METHOD(SetAsFirstSibling);
  HR_METHOD(SetAsLastSibling);
}

}  // namespace hr::reflect
