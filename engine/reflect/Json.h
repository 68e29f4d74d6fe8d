// The JSON document type of content and save files: members keep their written order, so objects
// are written in field declaration order.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "engine/reflect/JsonFwd.h"

namespace hr {
namespace reflect {

// "a string \"fast\"", "a number 3", "an object" ... for error messages; long values are cut.
std::string Describe(const Json& j);
// The shortest decimal that reads back as the same float, so 0.1f is written 0.1. Non-finite
// values, which JSON cannot hold, are written as the strings "Infinity", "-Infinity" and "NaN".
Json FloatToJson(float f);
Json DoubleToJson(double d);
// 1-based line and column of a byte offset in text, for parse errors.
std::pair<int, int> LineColumn(std::string_view text, size_t offset);
// How deep arrays and objects may nest in a parsed document. The parser, the writer and the field
// readers all recurse per level, so an unbounded depth from a file would overflow the stack; no
// content or save file comes near this.
inline constexpr int kMaxJsonDepth = 256;
// Parses text; on failure returns false with "line L, column C: <reason>". Text nested deeper than
// kMaxJsonDepth is refused ("nested too deeply") before the parser sees it.
bool ParseJson(std::string_view text, Json& out, std::string& error);
// Parses CBOR with the same depth limit; on failure returns false with the reason.
bool ParseCbor(std::string_view bytes, Json& out, std::string& error);
// The byte offset where text first opens its (kMaxJsonDepth + 1)-th level, outside strings, or npos.
size_t FindTooDeep(std::string_view text, int maxDepth = kMaxJsonDepth);
// Text safe to print in a log line: control and non-ASCII bytes as \xNN, cut to at most maxBytes.
std::string EscapeForLog(std::string_view text, size_t maxBytes = 80);
// The readable name of a C++ type.
std::string Demangle(const char* mangled);

}  // namespace reflect
}  // namespace hr
