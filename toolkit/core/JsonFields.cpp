/*
 * Turns records into compact JSON text and back, one named member at a time. Reading parses the
 * text, requires an object at the root, then calls the record's OverwriteFromJson, whose Read
 * calls check each member's type before storing it. Nested records repeat the same steps on their
 * own object. Errors leave as exceptions, so fields read before the failing member keep their new
 * values.
 */
#include "toolkit/core/JsonFields.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "engine/reflect/Json.h"

namespace CorvaneTools::Core {

namespace {

// Null means the member is absent, and the Read functions then leave the field alone. A member
// present with a JSON null is found, and fails the type check instead.
const Json* Member(const Json& in, std::string_view name) {
  if (!in.is_object()) return nullptr;
  auto it = in.find(std::string(name));
  return it == in.end() ? nullptr : &*it;
}

[[noreturn]] void WrongType(std::string_view name, std::string_view expected, const Json& got) {
  throw hr::FormatException(fmt::format("member '{}': expected {}, found {}", name, expected, got.type_name()));
}

}  // namespace

std::string JsonSerializable::ToJsonText() const {
  // Starting from an object makes a record that writes no members come out as {} and not null.
  Json out = Json::object();
  WriteJson(out);
  return out.dump();
}

void JsonSerializable::OverwriteFromJsonText(std::string_view text) {
  if (text.empty()) return;
  Json parsed;
  std::string error;
  if (!hr::reflect::ParseJson(text, parsed, error)) throw hr::FormatException(error);
  if (!parsed.is_object())
    throw hr::FormatException(fmt::format("expected a JSON object, found {}", parsed.type_name()));
  OverwriteFromJson(parsed);
}

std::vector<std::string> JsonSerializable::OverwriteMembersFromJsonText(std::string_view text) {
  OverwriteFromJsonText(text);
  // Reached only when everything was read, so there are no messages to return; a failure has
  // already thrown.
  return {};
}

Json FloatToJson(float value) {
  if (!std::isfinite(value)) return Json(nullptr);  // JSON has no infinities; read back as a type error
  // Converting the float straight to double would keep its binary error and print the long form;
  // parsing its short text gives the double nearest 0.1.
  return Json(std::stod(fmt::format("{}", value)));
}

namespace JsonField {

void Read(const Json& in, std::string_view name, int32_t& field) {
  const Json* m = Member(in, name);
  if (!m) return;
  // A number written as 2.0 is parsed as floating point and is refused here.
  if (m->is_number_integer()) {
    // Both signed and unsigned integers come through here; check the range before narrowing.
    if (m->is_number_unsigned()) {
      const auto v = m->get<uint64_t>();
      // 2147483647 is the largest value accepted; 4294967295 would otherwise narrow to -1.
      if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        throw hr::FormatException(fmt::format("member '{}': {} is out of range for a 32-bit integer", name, v));
      field = static_cast<int32_t>(v);
      return;
    }
    const auto v = m->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      throw hr::FormatException(fmt::format("member '{}': {} is out of range for a 32-bit integer", name, v));
    field = static_cast<int32_t>(v);
    return;
  }
  WrongType(name, "an integer", *m);
}

void Read(const Json& in, std::string_view name, float& field) {
  const Json* m = Member(in, name);
  if (!m) return;
  // Integers pass this check too, so 2 is a valid value for a float field.
  if (!m->is_number()) WrongType(name, "a number", *m);
  field = static_cast<float>(m->get<double>());
}

void Read(const Json& in, std::string_view name, double& field) {
  const Json* m = Member(in, name);
  if (!m) return;
  if (!m->is_number()) WrongType(name, "a number", *m);
  field = m->get<double>();
}

void Read(const Json& in, std::string_view name, bool& field) {
  const Json* m = Member(in, name);
  if (!m) return;
  if (!m->is_boolean()) WrongType(name, "a boolean", *m);
  field = m->get<bool>();
}

void Read(const Json& in, std::string_view name, std::string& field) {
  const Json* m = Member(in, name);
  if (!m) return;
  if (!m->is_string()) WrongType(name, "a string", *m);
  field = m->get<std::string>();
}

void Read(const Json& in, std::string_view name, JsonSerializable& field) {
  const Json* m = Member(in, name);
  if (!m) return;
  if (!m->is_object()) WrongType(name, "an object", *m);
  // Overwrites in place, so nested fields the object does not mention keep their values.
  field.OverwriteFromJson(*m);
}

void Write(Json& out, std::string_view name, const JsonSerializable& v) {
  // An object even when the record writes nothing, because Read rejects a null for a nested
  // record.
  Json nested = Json::object();
  v.WriteJson(nested);
  out[std::string(name)] = std::move(nested);
}

}  // namespace JsonField
}  // namespace CorvaneTools::Core
