// How each value type is described, written to JSON, read from JSON and copied while cloning.
// One template covers every field type; records go through the registry. The template touches
// documents only through the functions declared here (Codec.cpp), so registering a field does not
// compile the JSON library.
#pragma once

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/Types.h"

namespace hr::reflect {

// These traits answer whether a type is a given template, so that Codec can choose a branch with
// if constexpr. They match the plain type: a const or reference type falls to the false primary.
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class E, size_t N>
struct IsStdArray<std::array<E, N>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsGlmVec : std::false_type {};
template <glm::length_t L, class E, glm::qualifier Q>
struct IsGlmVec<glm::vec<L, E, Q>> : std::true_type {};

// The primary has no definition, so asking for the target of something other than a Ref stops the
// build.
template <class T>
struct RefTarget;
template <class T>
struct RefTarget<Ref<T>> {
  using type = T;
};

// True when copying a value may need references remapped.
template <class T>
constexpr bool NeedsRemap() {
  // An EventList counts because its stored calls hold Ref targets. Containers are decided by their
  // elements, recursively: a vector of std::array<Ref<U>, 2> gives true after two steps, a vector
  // of int gives false.
  if constexpr (IsRef<T>::value || std::is_same_v<T, EventList>)
    return true;
  else if constexpr (IsVector<T>::value || IsStdArray<T>::value)
    return NeedsRemap<typename T::value_type>();
  else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                     IsGlmVec<T>::value || std::is_same_v<T, Quaternion> || std::is_same_v<T, Color> ||
                     std::is_same_v<T, Rect> || std::is_same_v<T, AnimationCurve>)
    return false;
  else
    return true;  // a record: its fields may hold references
}

// Non-template helpers (Codec.cpp).
void WriteNull(Json& out);
void WriteBool(bool v, Json& out);
void WriteInt(int64_t v, Json& out);
void WriteUInt(uint64_t v, Json& out);
void WriteFloat(float v, Json& out);
void WriteDouble(double v, Json& out);
void WriteString(const std::string& v, Json& out);
void WriteFloats(const float* v, int n, Json& out);  // an array of n
void WriteInts(const int64_t* v, int n, Json& out);
void WriteArray(Json& out);                                          // an empty array
// Fill the returned element before appending the next one, because a growing array may move its
// elements and leave the reference dangling.
Json& AppendNull(Json& array);                                       // the new last element
void WriteObjectRef(const Object* o, Json& out, WriteContext& ctx);  // null for none
bool IsNull(const Json& in);
bool ReadBool(const Json& in, bool& out, ReadContext& ctx);
bool ReadString(const Json& in, std::string& out, ReadContext& ctx);
// True for an array (of n elements when n is given); otherwise records why not.
bool ExpectList(const Json& in, ReadContext& ctx);
bool ExpectList(const Json& in, size_t n, ReadContext& ctx);
size_t ListSize(const Json& in);
const Json& ListElement(const Json& in, size_t i);
const Json& ArgAt(const std::vector<Json>& args, size_t i);
bool ReadFloat(const Json& in, double lo, double hi, double& out, ReadContext& ctx);
// One pair of bounds serves signed and unsigned types. The caller takes the result from uout when
// isUnsigned is set and from out otherwise.
bool ReadInteger(const Json& in, long double lo, long double hi, int64_t& out, uint64_t& uout, bool isUnsigned,
                 ReadContext& ctx);
bool ReadFloatArray(const Json& in, float* out, int n, const char* const* names, const char* what, ReadContext& ctx);
bool ReadIntArray(const Json& in, int* out, int n, const char* what, ReadContext& ctx);
bool ReadQuaternion(const Json& in, Quaternion& out, ReadContext& ctx);
bool ReadColor(const Json& in, Color& out, ReadContext& ctx);
bool ReadCurve(const Json& in, AnimationCurve& out, ReadContext& ctx);
void WriteCurve(const AnimationCurve& c, Json& out);
// lo and hi are the limits of the enum's underlying type, since the caller casts out straight to
// the enum.
bool ReadEnum(const Json& in, const EnumInfo* info, long double lo, long double hi, int64_t& out, ReadContext& ctx);
bool ReadEventList(const Json& in, EventList& out, ReadContext& ctx);
void WriteEventList(const EventList& e, Json& out, WriteContext& ctx);
bool ReadRecord(std::type_index t, const char* cppName, void* obj, const Json& in, ReadContext& ctx);
void WriteRecord(std::type_index t, const void* obj, Json& out, WriteContext& ctx);
void CopyRecord(std::type_index t, void* dst, const void* src, CloneContext& ctx);
std::string TypeNameOf(std::type_index t);
// Finds what a reference value points at; true with o null for "none".
bool ReadObjectRef(const Json& in, Object*& o, ReadContext& ctx);
// Why an object cannot go in a reference field of the named type.
void RefTypeError(const Object& o, std::type_index expected, ReadContext& ctx);

// Each operation is one chain of if constexpr, so a branch is compiled just for the types it fits.
// A new value type needs a branch in Make, Write and Read, and an entry in NeedsRemap if plain
// assignment copies it; otherwise it falls through to the record branch.
template <class T>
struct Codec {
  // Built on first use and kept until the program ends, so list and array descriptors can hold its
  // address. A record's descriptor does not visit its fields, which lets a record contain a list
  // of its own type without endless recursion.
  static const TypeDesc& Desc() {
    static const TypeDesc d = Make();
    return d;
  }

  static TypeDesc Make() {
    // bool has to come before the integral test, because std::is_integral_v<bool> is true and it
    // would otherwise be described as an Int. Write and Read keep the same order.
    if constexpr (std::is_same_v<T, bool>) {
      return {Kind::Bool, "bool", typeid(T)};
    } else if constexpr (std::is_enum_v<T>) {
      TypeDesc d{Kind::Enum, TypeNameOf(typeid(T)), typeid(T)};
      // The lookup waits until enumInfo is called, so the descriptor can be built before the enum
      // is registered.
      d.enumInfo = [] { return Registry::Instance().FindEnum(typeid(T)); };
      return d;
    } else if constexpr (std::is_integral_v<T>) {
      return {Kind::Int, std::is_same_v<T, int> ? "int" : TypeNameOf(typeid(T)), typeid(T)};
    } else if constexpr (std::is_floating_point_v<T>) {
      return {Kind::Float, std::is_same_v<T, float> ? "float" : "double", typeid(T)};
    } else if constexpr (std::is_same_v<T, std::string>) {
      return {Kind::String, "string", typeid(T)};
    } else if constexpr (IsGlmVec<T>::value) {
      constexpr int n = T::length();
      const bool isFloat = std::is_same_v<typename T::value_type, float>;
      // A float vector of three is named "Vector3", an int vector of two "VectorInt2"; size holds
      // the component count.
      TypeDesc d{isFloat ? Kind::Vector : Kind::IntVector, fmt::format("{}{}", isFloat ? "Vector" : "VectorInt", n),
                 typeid(T)};
      d.size = static_cast<size_t>(n);
      return d;
    } else if constexpr (std::is_same_v<T, Quaternion>) {
      return {Kind::Quaternion, "Quaternion", typeid(T)};
    } else if constexpr (std::is_same_v<T, Color>) {
      return {Kind::Color, "Color", typeid(T)};
    } else if constexpr (std::is_same_v<T, Rect>) {
      return {Kind::Rect, "Rect", typeid(T)};
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
      return {Kind::Curve, "AnimationCurve", typeid(T)};
    } else if constexpr (std::is_same_v<T, EventList>) {
      return {Kind::EventList, "EventList", typeid(T)};
    } else if constexpr (IsVector<T>::value) {
      using E = typename T::value_type;
      // Names nest through the element's descriptor: std::vector<std::vector<float>> becomes
      // "List<List<float>>".
      TypeDesc d{Kind::List, fmt::format("List<{}>", Codec<E>::Desc().name), typeid(T)};
      d.element = &Codec<E>::Desc();
      return d;
    } else if constexpr (IsStdArray<T>::value) {
      using E = typename T::value_type;
      // std::array<int, 4> becomes "int[4]" with size 4, a length that Read then insists on.
      TypeDesc d{Kind::Array, fmt::format("{}[{}]", Codec<E>::Desc().name, std::tuple_size_v<T>), typeid(T)};
      d.element = &Codec<E>::Desc();
      d.size = std::tuple_size_v<T>;
      return d;
    } else if constexpr (IsRef<T>::value) {
      using U = typename RefTarget<T>::type;
      TypeDesc d{Kind::ObjectRef, fmt::format("Ref<{}>", TypeNameOf(typeid(U))), typeid(T)};
      // target is the type pointed at, while the descriptor's own type is the Ref around it.
      d.target = typeid(U);
      return d;
    } else {
      // Whatever no earlier branch took is treated as a record, so a raw pointer stops the build
      // here. Read needs the default constructor to make list elements, and Copy needs the
      // assignment.
      static_assert(std::is_class_v<T> && std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>,
                    "a field type must be a value type, a registered record, a list or a Ref");
      TypeDesc d{Kind::Record, TypeNameOf(typeid(T)), typeid(T)};
      d.target = typeid(T);
      return d;
    }
  }

  static void Write(const T& v, Json& out, WriteContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
      WriteBool(v, out);
    } else if constexpr (std::is_enum_v<T>) {
      // Enums are stored by number, not by name, so renaming an enumerator keeps existing
      // documents valid while renumbering changes their meaning.
      WriteInt(static_cast<int64_t>(v), out);
    } else if constexpr (std::is_integral_v<T>) {
      // Unsigned values keep their own path because those above the int64_t maximum, such as
      // 18446744073709551615, would turn negative in a signed one.
      if constexpr (std::is_unsigned_v<T>)
        WriteUInt(static_cast<uint64_t>(v), out);
      else
        WriteInt(static_cast<int64_t>(v), out);
    } else if constexpr (std::is_same_v<T, float>) {
      // float is not widened first: 0.1f as a double prints as 0.10000000149011612.
      WriteFloat(v, out);
    } else if constexpr (std::is_floating_point_v<T>) {
      WriteDouble(static_cast<double>(v), out);
    } else if constexpr (std::is_same_v<T, std::string>) {
      WriteString(v, out);
    } else if constexpr (IsGlmVec<T>::value) {
      constexpr int n = T::length();
      if constexpr (std::is_same_v<typename T::value_type, float>) {
        // Four slots hold the longest glm vector; just the first n are filled and passed on.
        float tmp[4] = {};
        for (int i = 0; i < n; ++i) tmp[i] = v[i];
        WriteFloats(tmp, n, out);
      } else {
        int64_t tmp[4] = {};
        for (int i = 0; i < n; ++i) tmp[i] = static_cast<int64_t>(v[i]);
        WriteInts(tmp, n, out);
      }
    } else if constexpr (std::is_same_v<T, Quaternion>) {
      // Naming the members fixes the written order as x, y, z, w, however the type lays them out
      // in memory.
      const float q[4] = {v.x, v.y, v.z, v.w};
      WriteFloats(q, 4, out);
    } else if constexpr (std::is_same_v<T, Color>) {
      const float c[4] = {v.r, v.g, v.b, v.a};
      WriteFloats(c, 4, out);
    } else if constexpr (std::is_same_v<T, Rect>) {
      const float r[4] = {v.x, v.y, v.width, v.height};
      WriteFloats(r, 4, out);
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
      WriteCurve(v, out);
    } else if constexpr (std::is_same_v<T, EventList>) {
      WriteEventList(v, out, ctx);
    } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
      // Starting from an empty array makes an empty list come out as [] instead of null.
      WriteArray(out);
      // The new slot is filled completely, nested lists included, before the next append can move
      // it.
      for (const auto& e : v) Codec<typename T::value_type>::Write(e, AppendNull(out), ctx);
    } else if constexpr (IsRef<T>::value) {
      WriteObjectRef(v.Get(), out, ctx);
    } else {
      // The static type is lost behind the void pointer, so the type index and the address have to
      // describe the same object.
      WriteRecord(typeid(T), &v, out, ctx);
    }
  }

  // Returns false when the value does not fit, with the reason recorded in ctx. The branches that
  // read into a local first assign v after success, so a failed read there leaves the old value in
  // place.
  static bool Read(T& v, const Json& in, ReadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
      return ReadBool(in, v, ctx);
    } else if constexpr (std::is_enum_v<T>) {
      using U = std::underlying_type_t<T>;
      int64_t out = 0;
      // The bounds are those of the underlying type, 0 and 255 for a uint8_t enum; the cast below
      // relies on them to lose nothing.
      if (!ReadEnum(in, Registry::Instance().FindEnum(typeid(T)),
                    static_cast<long double>(std::numeric_limits<U>::min()),
                    static_cast<long double>(std::numeric_limits<U>::max()), out, ctx))
        return false;
      v = static_cast<T>(out);
      return true;
    } else if constexpr (std::is_integral_v<T>) {
      int64_t s = 0;
      uint64_t u = 0;
      // The bounds are T's own, for int8_t -128 and 127, so the narrowing cast below keeps the
      // value.
      if (!ReadInteger(in, static_cast<long double>(std::numeric_limits<T>::min()),
                       static_cast<long double>(std::numeric_limits<T>::max()), s, u, std::is_unsigned_v<T>, ctx))
        return false;
      v = std::is_unsigned_v<T> ? static_cast<T>(u) : static_cast<T>(s);
      return true;
    } else if constexpr (std::is_floating_point_v<T>) {
      double d = 0;
      // The lower bound is the negated max() because min() of a floating type is its smallest
      // positive normal value, which would shut out zero and negative numbers.
      if (!ReadFloat(in, -static_cast<double>(std::numeric_limits<T>::max()),
                     static_cast<double>(std::numeric_limits<T>::max()), d, ctx))
        return false;
      // For float this rounds to the nearest representable value; the bounds above keep it from
      // overflowing.
      v = static_cast<T>(d);
      return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
      return ReadString(in, v, ctx);
    } else if constexpr (IsGlmVec<T>::value) {
      constexpr int n = T::length();
      static const char* const names[4] = {"x", "y", "z", "w"};
      if constexpr (std::is_same_v<typename T::value_type, float>) {
        // Reading into a temporary means a bad last component cannot leave v half changed.
        float tmp[4] = {};
        if (!ReadFloatArray(in, tmp, n, names, "a vector", ctx)) return false;
        for (int i = 0; i < n; ++i) v[i] = tmp[i];
      } else {
        int tmp[4] = {};
        if (!ReadIntArray(in, tmp, n, "an integer vector", ctx)) return false;
        for (int i = 0; i < n; ++i) v[i] = tmp[i];
      }
      return true;
    } else if constexpr (std::is_same_v<T, Quaternion>) {
      return ReadQuaternion(in, v, ctx);
    } else if constexpr (std::is_same_v<T, Color>) {
      return ReadColor(in, v, ctx);
    } else if constexpr (std::is_same_v<T, Rect>) {
      static const char* const names[4] = {"x", "y", "width", "height"};
      float tmp[4] = {};
      if (!ReadFloatArray(in, tmp, 4, names, "a rect", ctx)) return false;
      v = Rect{tmp[0], tmp[1], tmp[2], tmp[3]};
      return true;
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
      return ReadCurve(in, v, ctx);
    } else if constexpr (std::is_same_v<T, EventList>) {
      return ReadEventList(in, v, ctx);
    } else if constexpr (IsVector<T>::value) {
      using E = typename T::value_type;
      if (!ExpectList(in, ctx)) return false;
      const size_t n = ListSize(in);
      // The list is built aside and replaces v when every element has been read, so one bad
      // element keeps the whole old list.
      T out;
      out.reserve(n);
      bool ok = true;
      for (size_t i = 0; i < n; ++i) {
        // Errors recorded while this scope lives carry the element's index, "[2]" for the third
        // one.
        ReadContext::Scope s(ctx, fmt::format("[{}]", i));
        // Elements start value-initialized and do not inherit from what v held at the same index.
        E e{};
        // Read stands before ok on purpose: with the operands swapped, the first failure would
        // skip the remaining elements and their errors would go unreported.
        ok = Codec<E>::Read(e, ListElement(in, i), ctx) && ok;
        out.push_back(std::move(e));
      }
      if (ok) v = std::move(out);
      return ok;
    } else if constexpr (IsStdArray<T>::value) {
      using E = typename T::value_type;
      constexpr size_t n = std::tuple_size_v<T>;
      // The length must match exactly; a shorter list is refused, not padded with defaults.
      if (!ExpectList(in, n, ctx)) return false;
      T out{};
      bool ok = true;
      for (size_t i = 0; i < n; ++i) {
        ReadContext::Scope s(ctx, fmt::format("[{}]", i));
        // As with lists, reading continues after a failure so that later errors are recorded too.
        ok = Codec<E>::Read(out[i], ListElement(in, i), ctx) && ok;
      }
      if (ok) v = std::move(out);
      return ok;
    } else if constexpr (IsRef<T>::value) {
      using U = typename RefTarget<T>::type;
      Object* o = nullptr;
      if (!ReadObjectRef(in, o, ctx)) return false;
      // "None" is a valid value and clears the field, unlike a failed lookup, which returned above
      // and left v alone.
      if (!o) {
        v.Reset();
        return true;
      }
      // A null result is not yet an error, since the cases below may still reach a fitting object
      // through its game object or component.
      U* p = dynamic_cast<U*>(o);
      if constexpr (std::is_base_of_v<Component, U>) {
        // A game object given for a component field stands for its component of that type.
        if (!p)
          if (auto* go = dynamic_cast<GameObject*>(o)) p = go->template GetComponent<U>();
      } else if constexpr (std::is_same_v<U, GameObject>) {
        // The reverse case: a component given for a game object field stands for the game object
        // that owns it.
        if (!p)
          if (auto* c = dynamic_cast<Component*>(o)) p = &c->GetGameObject();
      }
      // Reached with p null when neither the object nor its counterpart fits. o is non-null here,
      // so it can be dereferenced for the message.
      if (!p) {
        RefTypeError(*o, typeid(U), ctx);
        return false;
      }
      v = Ref<U>(p);
      return true;
    } else {
      return ReadRecord(typeid(T), typeid(T).name(), &v, in, ctx);
    }
  }

  // Copies one value while cloning, passing references through ctx.Remap. Containers and records
  // recurse so that references nested inside them are remapped as well.
  static void Copy(T& dst, const T& src, CloneContext& ctx) {
    if constexpr (!NeedsRemap<T>()) {
      dst = src;
    } else if constexpr (IsRef<T>::value) {
      using U = typename RefTarget<T>::type;
      Object* o = ctx.Remap(src.Get());
      dst = Ref<U>(o ? dynamic_cast<U*>(o) : nullptr);
      // If the remapped object is not a U the cast gives null, and the clone falls back to the
      // source's reference instead of losing it. A null from Remap leaves the field empty.
      if (o && !dst) dst = src;
    } else if constexpr (std::is_same_v<T, EventList>) {
      // This assignment takes over the stored calls and leaves run-time listeners behind. The loop
      // then changes the targets in dst's own copies, so src stays as it was.
      dst = src;
      for (auto& call : dst.calls) call.target = Ref<Object>(ctx.Remap(call.target.Get()));
    } else if constexpr (IsVector<T>::value) {
      // Sizing first gives each source element a slot to copy into and drops surplus elements dst
      // may have had.
      dst.resize(src.size());
      for (size_t i = 0; i < src.size(); ++i) Codec<typename T::value_type>::Copy(dst[i], src[i], ctx);
    } else if constexpr (IsStdArray<T>::value) {
      for (size_t i = 0; i < src.size(); ++i) Codec<typename T::value_type>::Copy(dst[i], src[i], ctx);
    } else {
      dst = src;  // state the registry does not list travels too
      // This has to follow the assignment, which would otherwise overwrite remapped references
      // with the source's.
      CopyRecord(typeid(T), &dst, &src, ctx);
    }
  }
};

}  // namespace hr::reflect

// Records held through std::shared_ptr, visible wherever a field is registered, so every such
// field reads and writes the same way.
#include "engine/reflect/SharedRecord.h"
