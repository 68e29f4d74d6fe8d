// The type registry: component, asset and record types by name, with their serialized fields in
// declaration order and their invokable methods. One registration per type, next to it:
//
//   // Shooter.cpp
//   HR_REFLECT(Game::Shooter) {
//     HR_BASE(hr::Behaviour);          // optional: fields and methods of a registered base first
//     HR_FIELD(speed);
//     HR_FIELD(target).Meta("range", {0, 20});
//     HR_METHOD(Fire, "count");        // parameter names; defaults: {"count", 3}
//   }
//
// The kind follows from the C++ type: a Component subclass is a component type (created from
// scene files), another engine Object subclass is an asset type, anything else a plain record.
// Registration runs during static initialisation of the file that holds it, and names the type for
// Component::TypeName(). Programs take every object file of the modules they link
// (hr_link_modules), so a registration in a file nothing refers to still runs; see
// docs/content-format.md, "Adding a game module".
#pragma once

#include <initializer_list>
#include <tuple>
#include <utility>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Codec.h"

namespace hr::reflect {

// "Game::Shooter" -> "Game.Shooter"; the engine's own "hr::" is dropped.
std::string NormalizeTypeName(std::string_view cppName);
// Sets meta[key] (Reflect.cpp).
void SetMeta(JsonValue& meta, const std::string& key, const Json& value);

// A method parameter: its name and, optionally, its default value.
struct Param {
  Param(const char* n) : name(n) {}             // NOLINT: implicit, so a list of names reads naturally
  Param(std::string n) : name(std::move(n)) {}  // NOLINT
  template <class V>
  Param(std::string n, const V& def) : name(std::move(n)) {
    WriteContext w;
    if constexpr (std::is_convertible_v<V, std::string> && !std::is_same_v<V, std::string>)
      Codec<std::string>::Write(std::string(def), defaultValue.Set(), w);
    else
      Codec<V>::Write(def, defaultValue.Set(), w);
  }
  std::string name;
  JsonValue defaultValue;  // empty: none
};

template <class T>
class TypeBuilder {
 public:
  using Type = T;
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
    info_.base_ = std::type_index(typeid(B));
    info_.upcast_ = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    return *this;
  }

  template <class V, class C>
  TypeBuilder& Field(std::string name, V C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the field must belong to the registered type or a base");
    FieldInfo f;
    f.name = std::move(name);
    f.type = &Codec<V>::Desc();
    f.write = [member](const void* obj, Json& out, WriteContext& ctx) {
      Codec<V>::Write(static_cast<const T*>(obj)->*member, out, ctx);
    };
    f.read = [member](void* obj, const Json& in, ReadContext& ctx) {
      return Codec<V>::Read(static_cast<T*>(obj)->*member, in, ctx);
    };
    f.stage = [member](void* obj, const Json& in, ReadContext& ctx) -> std::function<void()> {
      T* t = static_cast<T*>(obj);
      auto tmp = std::make_shared<V>(t->*member);
      if (!Codec<V>::Read(*tmp, in, ctx)) return {};
      return [t, member, tmp] { t->*member = std::move(*tmp); };
    };
    f.copy = [member](void* dst, const void* src, CloneContext& ctx) {
      Codec<V>::Copy(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, ctx);
    };
    f.address = [member](void* obj) -> void* { return &(static_cast<T*>(obj)->*member); };
    info_.ownFields_.push_back(std::move(f));
    lastIsMethod_ = false;
    return *this;
  }

  // A value read and written through accessors: getter() returns it, setter(v) stores it.
  template <class G, class S>
  TypeBuilder& Property(std::string name, G getter, S setter) {
    using V = std::decay_t<std::invoke_result_t<G, const T&>>;
    FieldInfo f;
    f.name = std::move(name);
    f.type = &Codec<V>::Desc();
    f.isProperty = true;
    f.write = [getter](const void* obj, Json& out, WriteContext& ctx) {
      Codec<V>::Write(std::invoke(getter, *static_cast<const T*>(obj)), out, ctx);
    };
    f.read = [getter, setter](void* obj, const Json& in, ReadContext& ctx) {
      T& t = *static_cast<T*>(obj);
      V tmp = std::invoke(getter, std::as_const(t));
      if (!Codec<V>::Read(tmp, in, ctx)) return false;
      std::invoke(setter, t, std::move(tmp));
      return true;
    };
    f.stage = [getter, setter](void* obj, const Json& in, ReadContext& ctx) -> std::function<void()> {
      T* t = static_cast<T*>(obj);
      auto tmp = std::make_shared<V>(std::invoke(getter, std::as_const(*t)));
      if (!Codec<V>::Read(*tmp, in, ctx)) return {};
      return [t, setter, tmp] { std::invoke(setter, *t, std::move(*tmp)); };
    };
    f.copy = [getter, setter](void* dst, const void* src, CloneContext& ctx) {
      V tmp{};
      Codec<V>::Copy(tmp, std::invoke(getter, *static_cast<const T*>(src)), ctx);
      std::invoke(setter, *static_cast<T*>(dst), std::move(tmp));
    };
    info_.ownFields_.push_back(std::move(f));
    lastIsMethod_ = false;
    return *this;
  }

  template <class R, class C, class... A>
  TypeBuilder& Method(std::string name, R (C::*m)(A...), std::vector<Param> params = {}) {
    return AddMethod<R, A...>(
        std::move(name), [m](T& t, A... a) -> R { return (t.*m)(std::forward<A>(a)...); }, std::move(params));
  }
  template <class R, class C, class... A>
  TypeBuilder& Method(std::string name, R (C::*m)(A...) const, std::vector<Param> params = {}) {
    return AddMethod<R, A...>(
        std::move(name), [m](T& t, A... a) -> R { return (t.*m)(std::forward<A>(a)...); }, std::move(params));
  }

  // Attributes on the member registered last (inspector ranges, steps, descriptions). A braced
  // value needs the document type: the registering file includes engine/reflect/Json.h.
  TypeBuilder& Meta(const std::string& key, const Json& value) {
    if (lastIsMethod_ && !info_.ownMethods_.empty())
      SetMeta(info_.ownMethods_.back().meta, key, value);
    else if (!info_.ownFields_.empty())
      SetMeta(info_.ownFields_.back().meta, key, value);
    return *this;
  }

  // A typed attribute on the member registered last: HR_FIELD(size).Attribute(Command(0.0f, 20.0f)).
  template <class A>
  TypeBuilder& Attribute(A a) {
    if (lastIsMethod_ && !info_.ownMethods_.empty())
      info_.ownMethods_.back().attributes.Set(std::move(a));
    else if (!info_.ownFields_.empty())
      info_.ownFields_.back().attributes.Set(std::move(a));
    return *this;
  }

 private:
  template <class R, class... A, class F>
  TypeBuilder& AddMethod(std::string name, F call, std::vector<Param> params) {
    MethodInfo mi;
    mi.name = std::move(name);
    if constexpr (!std::is_void_v<R>) mi.result = &Codec<std::decay_t<R>>::Desc();
    AddParams<A...>(mi, params, std::index_sequence_for<A...>{});
    mi.invoke = [call](void* obj, const std::vector<Json>& args, Json& result) {
      InvokeWith<R, A...>(call, *static_cast<T*>(obj), args, result, std::index_sequence_for<A...>{});
    };
    info_.ownMethods_.push_back(std::move(mi));
    lastIsMethod_ = true;
    return *this;
  }

  template <class... A, size_t... I>
  static void AddParams(MethodInfo& mi, const std::vector<Param>& params, std::index_sequence<I...>) {
    (AddParam<std::decay_t<A>>(mi, I < params.size() ? &params[I] : nullptr, I), ...);
  }
  template <class P>
  static void AddParam(MethodInfo& mi, const Param* p, size_t index) {
    ParamInfo pi;
    pi.name = p ? p->name : fmt::format("arg{}", index);
    if (p) pi.defaultValue = p->defaultValue;
    pi.type = &Codec<P>::Desc();
    pi.check = [](const Json& arg, ReadContext& ctx) {
      P tmp{};
      return Codec<P>::Read(tmp, arg, ctx);
    };
    mi.params.push_back(std::move(pi));
  }

  template <class R, class... A, class F, size_t... I>
  static void InvokeWith(const F& call, T& obj, [[maybe_unused]] const std::vector<Json>& args,
                         [[maybe_unused]] Json& result, std::index_sequence<I...>) {
    std::tuple<std::decay_t<A>...> values{};
    ReadContext ctx;
    bool ok = true;
    ((ok = ok && ReadArg(std::get<I>(values), ArgAt(args, I), I, ctx)), ...);
    if (!ok) {
      const auto& e = ctx.Errors().front();
      throw ArgumentException(fmt::format("argument {}: {}", e.field, e.message));
    }
    if constexpr (std::is_void_v<R>) {
      call(obj, std::get<I>(values)...);
    } else {
      WriteContext w;
      Codec<std::decay_t<R>>::Write(call(obj, std::get<I>(values)...), result, w);
    }
  }
  template <class P>
  static bool ReadArg(P& v, const Json& j, size_t i, ReadContext& ctx) {
    ReadContext::Scope s(ctx, std::to_string(i));
    return Codec<P>::Read(v, j, ctx);
  }

  TypeInfo& info_;
  bool lastIsMethod_ = false;
};

// Creates and registers the TypeInfo of T and runs its member list.
template <class T>
TypeInfo* RegisterType(std::string_view cppName, void (*describe)(TypeBuilder<T>&)) {
  auto info = std::make_unique<TypeInfo>();
  info->name_ = NormalizeTypeName(cppName);
  const size_t dot = info->name_.rfind('.');
  info->shortName_ = dot == std::string::npos ? info->name_ : info->name_.substr(dot + 1);
  info->cpp_ = typeid(T);
  if constexpr (std::is_base_of_v<Object, T>) {
    info->fromObject_ = [](Object* o) -> void* { return o ? dynamic_cast<T*>(o) : nullptr; };
  }
  if constexpr (std::is_base_of_v<Component, T>) {
    info->kind_ = TypeKind::Component;
    if constexpr (std::is_base_of_v<Transform, T>) {
      info->isTransform_ = true;
      info->addComponent_ = [](GameObject& go) -> Component* {
        if constexpr (std::is_same_v<T, Transform>)
          return &go.GetTransform();
        else if constexpr (!std::is_abstract_v<T>)
          return &go.ReplaceTransform<T>();
        else
          return nullptr;
      };
    } else if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info->addComponent_ = [](GameObject& go) -> Component* { return &go.AddComponent<T>(); };
    }
  } else if constexpr (std::is_same_v<T, GameObject>) {
    info->kind_ = TypeKind::GameObject;
  } else if constexpr (!std::is_base_of_v<Object, T>) {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info->makeShared_ = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
  } else if constexpr (std::is_base_of_v<Object, T>) {
    info->kind_ = TypeKind::Asset;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info->createObject_ = [] { return std::unique_ptr<Object>(new T()); };
  }
  TypeBuilder<T> builder(*info);
  if (describe) describe(builder);
  return Registry::Instance().Add(std::move(info));
}

template <class T>
struct Registrar {
  Registrar(std::string_view cppName, void (*describe)(TypeBuilder<T>&)) { RegisterType<T>(cppName, describe); }
};

// Names for an enumeration's values (content may then write "Launch" instead of 3).
template <class E>
bool RegisterEnum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
  EnumInfo info;
  info.name = std::move(name);
  for (const auto& [n, v] : values) info.values.emplace_back(n, static_cast<int64_t>(v));
  Registry::Instance().AddEnum(typeid(E), std::move(info));
  return true;
}

// Reading, writing and invoking members by name. Objects are given with their registered type;
// for engine objects the overloads taking an Object look the dynamic type up.
Json GetField(const TypeInfo& type, const void* obj, std::string_view field);
// Returns false with a message (and the field unchanged) when the field is unknown or the value
// does not fit its type.
[[nodiscard]] bool SetField(const TypeInfo& type, void* obj, std::string_view field, const Json& value,
                            std::string* error = nullptr);
Json GetField(const Object& obj, std::string_view field);
[[nodiscard]] bool SetField(Object& obj, std::string_view field, const Json& value, std::string* error = nullptr);
// Direct access to a field's storage when its C++ type is V; null otherwise (or for a property).
template <class V>
V* FieldAddress(Object& obj, std::string_view field) {
  const TypeInfo* t = Registry::Instance().OfObject(obj);
  const FieldInfo* f = t ? t->FindField(field) : nullptr;
  if (!f || !f->address || f->type->cpp != std::type_index(typeid(V))) return nullptr;
  return static_cast<V*>(f->address(t->FromObject(&obj)));
}

// Calls a method by name. Missing trailing arguments take their defaults. Throws
// KeyNotFoundException for an unknown method and ArgumentException for wrong arguments.
Json Invoke(const TypeInfo& type, void* obj, std::string_view method, const std::vector<Json>& args);
Json Invoke(const TypeInfo& type, void* obj, std::string_view method);
Json Invoke(Object& obj, std::string_view method, const std::vector<Json>& args);
Json Invoke(Object& obj, std::string_view method);

// A reference value for an argument or a field set by name: {"instanceID": n}.
Json ObjectArg(const Object* o);

}  // namespace hr::reflect

#define HR_REFLECT_CAT2(a, b) a##b
#define HR_REFLECT_CAT(a, b) HR_REFLECT_CAT2(a, b)

// Registers Type with the members listed in the block that follows.
#define HR_REFLECT(Type) HR_REFLECT_IMPL(Type, #Type, __LINE__)
#define HR_REFLECT_IMPL(Type, Name, Line)                                                                 \
  static void HR_REFLECT_CAT(hrReflectMembers_, Line)(::hr::reflect::TypeBuilder<Type>&);                 \
  [[maybe_unused]] static const ::hr::reflect::Registrar<Type> HR_REFLECT_CAT(hrReflectRegistrar_, Line)( \
      Name, &HR_REFLECT_CAT(hrReflectMembers_, Line));                                                    \
  static void HR_REFLECT_CAT(hrReflectMembers_, Line)([[maybe_unused]] ::hr::reflect::TypeBuilder<Type> & t)

#define HR_REFLECT_SELF std::remove_reference_t<decltype(t)>::Type
#define HR_BASE(BaseType) t.Base<BaseType>()
#define HR_FIELD(name) t.Field(#name, &HR_REFLECT_SELF::name)
// A C# property: HR_PROPERTY(localPosition, LocalPosition, SetLocalPosition)
#define HR_PROPERTY(name, getter, setter) t.Property(#name, &HR_REFLECT_SELF::getter, &HR_REFLECT_SELF::setter)
#define HR_METHOD(name, ...) t.Method(#name, &HR_REFLECT_SELF::name, {__VA_ARGS__})
