/*
 * Turns text or CBOR bytes into documents, and floats, type names and bad input into readable
 * form. Both parsers limit nesting to kMaxJsonDepth: text is scanned before parsing, CBOR is
 * counted while it is being built. Failures come back as false with a reason, and bytes quoted
 * from the input pass through EscapeForLog first. JsonValue, at the end, owns an optional document
 * on the heap and treats an empty one as null.
 */
#include "engine/reflect/Json.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/platform/Charconv.h"

namespace hr::reflect {

std::string Describe(const Json& j) {
  auto cut = [](std::string s) {
    // Text of 40 bytes stays whole; 41 bytes become 37 plus three dots, again 40.
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
  };
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("the boolean ") + (j.get<bool>() ? "true" : "false");
    case Json::value_t::string:
      return "the string " + cut(j.dump());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "the number " + cut(j.dump());
    case Json::value_t::array:
      return "a list of " + std::to_string(j.size()) + (j.size() == 1 ? " value" : " values");
    case Json::value_t::object:
      return "an object";
    default:
      return "a value of another kind";
  }
}

Json FloatToJson(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // Going through text picks the double nearest the short decimal: 0.1f becomes "0.1" and then the
  // double 0.1. A direct cast would give 0.10000000149011612.
  auto r = ToChars(buf, buf + sizeof buf, f);
  double d = 0;
  FromChars(buf, r.ptr, d);
  return d;
}

Json DoubleToJson(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  return d;
}

std::pair<int, int> LineColumn(std::string_view text, size_t offset) {
  int line = 1, col = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return {line, col};
}

// Counts brackets without checking that they match, which is left to the parser. With maxDepth 1,
// "[[1]]" returns 1, the offset of the second bracket.
size_t FindTooDeep(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skipping the byte after a backslash keeps an escaped quote from ending the string, after
      // which brackets inside it would be counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::string_view::npos;
}

std::string EscapeForLog(std::string_view text, size_t maxBytes) {
  std::string out;
  // The limit applies to bytes read, so the result can be longer: a control byte grows to four
  // characters.
  const size_t n = std::min(text.size(), maxBytes);
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A whole UTF-8 sequence stays as it is; anything else outside printable ASCII is escaped.
    const size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
    // A sequence that the limit would cut in two does not count as whole, and its bytes are
    // escaped one by one.
    bool sequence = c >= 0x80 && len > 1 && i + len <= n;
    for (size_t k = 1; sequence && k < len; ++k) sequence = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (sequence) {
      out.append(text.substr(i, len));
      // The loop's own increment steps over the last byte.
      i += len - 1;
    } else if (c < 0x20 || c >= 0x7F || c == '\\') {
      out += fmt::format("\\x{:02x}", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > maxBytes) out += "...";
  return out;
}

bool ParseJson(std::string_view text, Json& out, std::string& error) {
  if (const size_t at = FindTooDeep(text); at != std::string_view::npos) {
    auto [line, col] = LineColumn(text, at);
    error = fmt::format("line {}, column {}: nested too deeply (more than {} levels of arrays and objects)", line, col,
                        kMaxJsonDepth);
    return false;
  }
  try {
    // A parse that throws does so before the assignment, leaving out as it was.
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const Json::parse_error& e) {
    // byte is 1-based and points just past the offending character.
    const size_t at = e.byte > 0 ? e.byte - 1 : 0;
    auto [line, col] = LineColumn(text, at);
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." -> the reason.
    const auto colon = what.find(": ");
    if (colon != std::string::npos) what = what.substr(colon + 2);
    // The reason quotes the bytes last read, which may be anything a damaged file holds.
    error = "line " + std::to_string(line) + ", column " + std::to_string(col) + ": malformed JSON (" +
            EscapeForLog(what, 200) + ")";
    return false;
  } catch (const std::exception& e) {
    error = std::string("malformed JSON (") + EscapeForLog(e.what(), 200) + ")";
    return false;
  }
}

namespace {
// The document builder with a depth limit: the binary reader recurses once per level, so it is stopped
// before the stack is at risk.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;
  // The true flag makes the base throw on malformed input, so that ParseCbor can report the
  // library's reason.
  explicit DepthLimitedBuilder(Json& root) : Base(root, true) {}
  // These hide the base's functions, which are not virtual. That works because sax_parse is a
  // template on the handler type; returning false stops the reader.
  bool start_object(std::size_t n) { return Enter() && Base::start_object(n); }
  bool start_array(std::size_t n) { return Enter() && Base::start_array(n); }
  bool end_object() {
    --depth_;
    return Base::end_object();
  }
  bool end_array() {
    --depth_;
    return Base::end_array();
  }
  bool tooDeep = false;

 private:
  bool Enter() {
    // Level 256 still passes and level 257 sets tooDeep. The count is not taken back after a
    // refusal, so a builder serves one parse.
    if (++depth_ <= kMaxJsonDepth) return true;
    tooDeep = true;
    return false;
  }
  int depth_ = 0;
};
}  // namespace

bool ParseCbor(std::string_view bytes, Json& out, std::string& error) {
  Json doc;
  DepthLimitedBuilder builder(doc);
  try {
    const bool ok = Json::sax_parse(bytes.begin(), bytes.end(), &builder, Json::input_format_t::cbor);
    // Tested before ok, because a depth stop also makes sax_parse return false and would be
    // reported as malformed.
    if (builder.tooDeep) {
      error = fmt::format("nested too deeply (more than {} levels of arrays and maps)", kMaxJsonDepth);
      return false;
    }
    if (!ok) {
      error = "malformed CBOR";
      return false;
    }
  } catch (const std::exception& e) {
    error = std::string("malformed CBOR (") + EscapeForLog(e.what(), 200) + ")";
    return false;
  }
  out = std::move(doc);
  return true;
}

std::string Demangle(const char* mangled) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free as deleter. If it fails, the
  // mangled name is returned unchanged.
  std::unique_ptr<char, void (*)(void*)> p(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && p ? std::string(p.get()) : std::string(mangled);
}

}  // namespace hr::reflect

namespace hr {

// The special members are defined here because the header knows Json by declaration alone, and
// unique_ptr needs the complete type to delete it.
JsonValue::JsonValue() = default;
JsonValue::JsonValue(const Json& j) : value_(std::make_unique<Json>(j)) {}
JsonValue::JsonValue(const JsonValue& o) : value_(o.value_ ? std::make_unique<Json>(*o.value_) : nullptr) {}
JsonValue::JsonValue(JsonValue&& o) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue& o) {
  if (this != &o) value_ = o.value_ ? std::make_unique<Json>(*o.value_) : nullptr;
  return *this;
}
JsonValue& JsonValue::operator=(JsonValue&& o) noexcept = default;
JsonValue::~JsonValue() = default;

JsonValue JsonValue::EmptyObject() { return JsonValue(Json::object()); }

const Json& JsonValue::Get() const {
  // One shared null serves the empty values, so the returned reference stays valid.
  static const Json null;
  return value_ ? *value_ : null;
}

Json& JsonValue::Set() {
  // From here on HasValue is true, even if the caller leaves the new value null.
  if (!value_) value_ = std::make_unique<Json>();
  return *value_;
}

// Comparing through Get makes an empty value equal to a stored null, although HasValue tells them
// apart.
bool JsonValue::operator==(const JsonValue& o) const { return Get() == o.Get(); }

}  // namespace hr
