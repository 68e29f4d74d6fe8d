// The JSON document type of content and save files: members keep their written order, so objects
// are written in field declaration order.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace hr {

using Json = nlohmann::ordered_json;

namespace reflect {

// "a string \"fast\"", "a number 3", "an object" ... for error messages; long values are cut.
std::string Describe(const Json& j);
// The shortest decimal that reads back as the same float, so 0.1f is written 0.1. Non-finite
// values, which JSON cannot hold, are written as the strings "Infinity", "-Infinity" and "NaN".
Json FloatToJson(float f);
Json DoubleToJson(double d);
// 1-based line and column of a byte offset in text, for parse errors.
std::pair<int, int> LineColumn(std::string_view text, size_t offset);
// Parses text; on failure returns false with "line L, column C: <reason>".
bool ParseJson(std::string_view text, Json& out, std::string& error);
// The readable name of a C++ type.
std::string Demangle(const char* mangled);

}  // namespace reflect
}  // namespace hr
