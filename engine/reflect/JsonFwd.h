// The JSON document type by name only: headers that pass documents by reference, or keep one in a
// JsonValue, need not include the JSON library. Code that reads or builds a document includes
// engine/reflect/Json.h.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>

namespace hr {

using Json = nlohmann::ordered_json;

// A JSON value kept by a type whose header must not include the JSON library (a stored call's
// argument, a member's free-form attributes, a parameter's default). Copies copy the value; an
// empty one reads as null.
class JsonValue {
 public:
  JsonValue();
  JsonValue(const Json& j);  // NOLINT: implicit, so a stored call reads {target, method, argument}
  JsonValue(const JsonValue& o);
  JsonValue(JsonValue&& o) noexcept;
  JsonValue& operator=(const JsonValue& o);
  JsonValue& operator=(JsonValue&& o) noexcept;
  ~JsonValue();

  // Holding an empty object.
  static JsonValue EmptyObject();

  bool HasValue() const { return static_cast<bool>(value_); }
  // The value; null when empty.
  const Json& Get() const;
  // The value to change, null first when empty.
  Json& Set();
  bool operator==(const JsonValue& o) const;

 private:
  std::unique_ptr<Json> value_;
};

}  // namespace hr
