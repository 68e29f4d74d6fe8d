// Fields holding a record through std::shared_ptr: settings and parameter records shared between
// components (a touch handler's settings, a menu's transition, a camera blend, a shake). In content:
//
//   null                                   no record
//   {"asset": "BlockShake"}                the named record of resources/BlockShake.json, shared by
//                                          every use of the name (written back the same way)
//   {"type": "Pop", "fields": {...}}       a record of that registered type (it must be the field's
//                                          type or derive from it), fresh for this field
//   {...}                                  the field's own record type, fields by name; for a base
//                                          with several kinds, fields of the kind the field holds
//
// Include it in the .cpp that registers such a field.
#pragma once

#include <memory>
#include <type_traits>

#include "engine/reflect/Codec.h"

namespace hr::reflect {

// Non-template halves (Codec.cpp).
// Reads `in` into a fresh record of `base` or of a kind derived from it; `current` (may be null)
// is the record the field holds now, of the dynamic type `currentType`. Returns the new record as
// a pointer to its `base` part, or null with errors recorded.
std::shared_ptr<void> ReadSharedRecord(const TypeInfo& base, const void* current, const TypeInfo* currentType,
                                       const Json& in, ReadContext& ctx);
void WriteSharedRecord(const TypeInfo& base, const TypeInfo& type, const void* p, Json& out, WriteContext& ctx);

template <class T>
struct Codec<std::shared_ptr<T>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc r{Kind::Record, TypeNameOf(typeid(T)), typeid(std::shared_ptr<T>)};
      r.target = typeid(T);
      return r;
    }();
    return d;
  }

  // The registered type of the record v points at (its dynamic type when T has virtual members).
  static const TypeInfo* TypeOfValue(const T& v) {
    if constexpr (std::is_polymorphic_v<T>)
      if (const TypeInfo* t = Registry::Instance().Find(std::type_index(typeid(v)))) return t;
    return Registry::Instance().Of<T>();
  }

  static void Write(const std::shared_ptr<T>& v, Json& out, WriteContext& ctx) {
    const TypeInfo* base = Registry::Instance().Of<T>();
    const TypeInfo* type = v ? TypeOfValue(*v) : nullptr;
    if (!v || !base || !type) {
      WriteNull(out);
      return;
    }
    WriteSharedRecord(*base, *type, MostDerived(*v, *type), out, ctx);
  }

  // Reads into a fresh record, so a record shared with others (a named one) is never changed in
  // place, and nothing changes when the text is bad.
  static bool Read(std::shared_ptr<T>& v, const Json& in, ReadContext& ctx) {
    const TypeInfo* base = Registry::Instance().Of<T>();
    if (!base) {
      ctx.Error("the record type " + TypeNameOf(typeid(T)) + " is not registered");
      return false;
    }
    if (IsNull(in)) {
      v.reset();
      return true;
    }
    const TypeInfo* currentType = v ? TypeOfValue(*v) : nullptr;
    std::shared_ptr<void> fresh =
        ReadSharedRecord(*base, v && currentType ? MostDerived(*v, *currentType) : nullptr, currentType, in, ctx);
    if (!fresh) return false;
    v = std::shared_ptr<T>(fresh, static_cast<T*>(fresh.get()));
    return true;
  }

  // A copy shares the record, as copies of a component share a settings asset.
  static void Copy(std::shared_ptr<T>& dst, const std::shared_ptr<T>& src, CloneContext&) { dst = src; }

 private:
  // The record as a pointer to its registered type's part (the object's start for that type).
  static const void* MostDerived(const T& v, const TypeInfo& type) {
    if constexpr (std::is_polymorphic_v<T>) {
      if (type.CppType() != std::type_index(typeid(T))) return dynamic_cast<const void*>(&v);
    }
    return &v;
  }
};

}  // namespace hr::reflect
