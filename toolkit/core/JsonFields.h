// Records written to and overwritten from JSON, field by field in declaration order: the object-to-JSON
// utility the save layer and settings assets use. Writing is compact; overwriting replaces only the
// members present, keeps the fields the text does not mention and ignores unknown members. A member of
// the wrong type (or a number out of range for its field) is a FormatException naming the member.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Exceptions.h"

namespace CorvaneTools::Core {

using Json = nlohmann::ordered_json;

// Something the save layer can write and read back. Types registered with the engine's type registry
// use its JSON utility (see SaveData<T>); others list their fields in WriteJson / OverwriteFromJson.
class JsonSerializable {
 public:
  virtual ~JsonSerializable() = default;
  // The compact text: {"a":1,"b":{...}}.
  virtual std::string ToJsonText() const;
  // Overwrites from text; an empty text changes nothing. Throws FormatException (naming the
  // position or the member) on malformed text or a member of the wrong type.
  virtual void OverwriteFromJsonText(std::string_view text);
  // Overwrites member by member: the members that read are stored, and each one that does not is
  // left as it was and returned as a message naming it. Throws FormatException on malformed text.
  // The default is all or nothing (OverwriteFromJsonText).
  virtual std::vector<std::string> OverwriteMembersFromJsonText(std::string_view text);
  // Appends one member per persisted field, in declaration order.
  virtual void WriteJson(Json& /*out*/) const {}
  // Replaces the fields named in `in` (an object).
  virtual void OverwriteFromJson(const Json& /*in*/) {}
};

inline std::string ToJsonText(const JsonSerializable& record) { return record.ToJsonText(); }
inline void OverwriteFromJsonText(JsonSerializable& record, std::string_view text) {
  record.OverwriteFromJsonText(text);
}

// A float as its shortest decimal form (0.1f is written 0.1, not 0.10000000149011612).
Json FloatToJson(float value);

namespace JsonField {

void Read(const Json& in, std::string_view name, int32_t& field);
void Read(const Json& in, std::string_view name, float& field);
void Read(const Json& in, std::string_view name, double& field);
void Read(const Json& in, std::string_view name, bool& field);
void Read(const Json& in, std::string_view name, std::string& field);
void Read(const Json& in, std::string_view name, JsonSerializable& field);

// Enumerations stored as 32-bit integers.
template <class E>
requires std::is_enum_v<E>
void Read(const Json& in, std::string_view name, E& field) {
  int32_t v = static_cast<int32_t>(field);
  Read(in, name, v);
  field = static_cast<E>(v);
}

inline void Write(Json& out, std::string_view name, int32_t v) { out[std::string(name)] = v; }
inline void Write(Json& out, std::string_view name, float v) { out[std::string(name)] = FloatToJson(v); }
inline void Write(Json& out, std::string_view name, double v) { out[std::string(name)] = v; }
inline void Write(Json& out, std::string_view name, bool v) { out[std::string(name)] = v; }
inline void Write(Json& out, std::string_view name, const std::string& v) { out[std::string(name)] = v; }
inline void Write(Json& out, std::string_view name, const char* v) { out[std::string(name)] = std::string(v); }
void Write(Json& out, std::string_view name, const JsonSerializable& v);
template <class E>
requires std::is_enum_v<E>
void Write(Json& out, std::string_view name, E v) { out[std::string(name)] = static_cast<int32_t>(v); }

}  // namespace JsonField
}  // namespace CorvaneTools::Core
