// The JSON utility: writes an object's serialized fields compactly in declaration order (nested
// records as objects, lists as arrays) and overwrites an existing object from text. Overwriting
// replaces the fields named in the text, keeps the others, ignores unknown members; an empty
// text changes nothing; malformed text or a value of the wrong type changes nothing at all.
#pragma once

#include <string>
#include <string_view>

#include "engine/reflect/Reflect.h"

namespace hr::JsonUtility {

std::string ToJson(const reflect::TypeInfo& type, const void* obj, bool prettyPrint = false);
[[nodiscard]] bool FromJsonOverwrite(std::string_view text, const reflect::TypeInfo& type, void* obj, std::string* error = nullptr);
// Member by member, for records whose readable members are worth keeping (a player's save): each
// member that reads is stored, each one that does not keeps its value and adds "field 'x': why" to
// memberErrors. False (nothing changed) only for malformed text or text that is not an object.
[[nodiscard]] bool FromJsonOverwriteEach(std::string_view text, const reflect::TypeInfo& type, void* obj,
                           std::vector<std::string>& memberErrors, std::string* error = nullptr);

// Engine objects by their dynamic type; records by their static type. Both need a registration.
template <class T>
const reflect::TypeInfo& TypeFor(const T& obj) {
  const reflect::TypeInfo* t = nullptr;
  if constexpr (std::is_base_of_v<Object, T>) t = reflect::Registry::Instance().OfObject(obj);
  if (!t) t = reflect::Registry::Instance().template Of<T>();
  if (!t)
    throw InvalidOperationException(fmt::format("JsonUtility: the type {} is not registered",
                                                reflect::NormalizeTypeName(reflect::Demangle(typeid(obj).name()))));
  return *t;
}
template <class T>
const void* PointerFor(const reflect::TypeInfo& t, const T& obj) {
  if constexpr (std::is_base_of_v<Object, T>)
    return t.FromObject(static_cast<const Object*>(&obj));
  else
    return &obj;
}

template <class T>
std::string ToJson(const T& obj, bool prettyPrint = false) {
  const reflect::TypeInfo& t = TypeFor(obj);
  return ToJson(t, PointerFor(t, obj), prettyPrint);
}

template <class T>
[[nodiscard]] bool FromJsonOverwrite(std::string_view text, T& obj, std::string* error = nullptr) {
  const reflect::TypeInfo& t = TypeFor(obj);
  return FromJsonOverwrite(text, t, const_cast<void*>(PointerFor(t, obj)), error);
}

template <class T>
bool FromJsonOverwriteEach(std::string_view text, T& obj, std::vector<std::string>& memberErrors,
                           std::string* error = nullptr) {
  const reflect::TypeInfo& t = TypeFor(obj);
  return FromJsonOverwriteEach(text, t, const_cast<void*>(PointerFor(t, obj)), memberErrors, error);
}

// A new record from text (defaults for the fields the text leaves out); throws FormatException
// on malformed text.
template <class T>
T FromJson(std::string_view text) {
  T obj{};
  std::string error;
  if (!FromJsonOverwrite(text, obj, &error)) throw FormatException(fmt::format("JsonUtility.FromJson: {}", error));
  return obj;
}

}  // namespace hr::JsonUtility
