/*
 * Checks how reflected C++ records are turned into JSON text and read back. The types at the top
 * are registered field by field; Filled gives one record telling values and ExpectSame compares
 * two of them, which together form the exact round trip. The other tests start from a partly set
 * record, overwrite it from hand-written text, and check both what changed and what had to stay.
 * The last part covers the parsers' nesting limit, reading that goes on past bad members, and
 * escaping of bytes for the log.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/reflect/Json.h"
#include "engine/reflect/JsonUtility.h"
#include "tests/common/TestEngine.h"

namespace reflecttest {

// The values have gaps, so a number read by position instead of by value would be caught: 7 is
// valid, while 3 is not.
enum class Mode { Off = 0, Slow = 1, Fast = 7 };

// The defaults are not empty, so a test can tell a member left alone from one that was cleared.
// The equality operator serves the comparisons of inner and records in ExpectSame.
struct Inner {
  int count = 1;
  std::string label = "inner";
  std::vector<float> weights;
  bool operator==(const Inner&) const = default;
};

// A component to point at: the target of the typed reference, and of the event, which names Hit by
// its string.
struct Marker : hr::Behaviour {
  int hits = 0;
  void Hit(int n) { hits += n; }
};

// One of every field type.
struct Everything {
  bool flag = false;
  int number = 0;
  int64_t big = 0;
  uint8_t small = 0;
  float ratio = 0;
  double precise = 0;
  std::string text;
  Mode mode = Mode::Off;
  hr::Vector2 v2{0};
  hr::Vector3 v3{0};
  hr::Vector4 v4{0};
  hr::Vector2Int i2{0};
  hr::Vector3Int i3{0};
  hr::Quaternion rotation{1, 0, 0, 0};
  hr::Color color;
  hr::Rect rect;
  hr::AnimationCurve curve;
  std::vector<int> list;
  std::array<float, 3> fixed{};
  Inner inner;
  std::vector<Inner> records;
  hr::Ref<hr::GameObject> object;
  hr::Ref<Marker> marker;
  hr::EventList onDone;
};

// The order of these lines is the order of members in the written text, which a test below
// compares literally.
HR_REFLECT(reflecttest::Inner) {
  HR_FIELD(count);
  HR_FIELD(label);
  HR_FIELD(weights);
}
HR_REFLECT(reflecttest::Marker) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(hits);
  HR_METHOD(Hit, {"n", 1});
}
// A field added to the struct also needs a line here, a value in Filled and a check in ExpectSame;
// if one is left out, the round trip passes without covering it.
HR_REFLECT(reflecttest::Everything) {
  HR_FIELD(flag);
  HR_FIELD(number);
  HR_FIELD(big);
  HR_FIELD(small);
  HR_FIELD(ratio);
  HR_FIELD(precise);
  HR_FIELD(text);
  HR_FIELD(mode);
  HR_FIELD(v2);
  HR_FIELD(v3);
  HR_FIELD(v4);
  HR_FIELD(i2);
  HR_FIELD(i3);
  HR_FIELD(rotation);
  HR_FIELD(color);
  HR_FIELD(rect);
  HR_FIELD(curve);
  HR_FIELD(list);
  HR_FIELD(fixed);
  HR_FIELD(inner);
  HR_FIELD(records);
  HR_FIELD(object);
  HR_FIELD(marker);
  HR_FIELD(onDone);
}
// The variable exists for its initializer, which registers the names before main runs. The order
// given here is also the order in which the error for a bad value lists them.
[[maybe_unused]] const bool kModeNames =
    hr::reflect::RegisterEnum<Mode>("Mode", {{"Off", Mode::Off}, {"Slow", Mode::Slow}, {"Fast", Mode::Fast}});

}  // namespace reflecttest

namespace hr {
namespace {

using reflecttest::Everything;
using reflecttest::Inner;
using reflecttest::Marker;
using reflecttest::Mode;

class JsonUtilityTest : public test::EngineTest {};

// Picks values that differ from the defaults and are easily damaged on the way through text. The
// record refers to the object and component passed in, so both must stay alive while it is written
// and read.
Everything Filled(GameObject& go, Marker& m) {
  Everything e;
  e.flag = true;
  e.number = -42;
  // Needs 41 bits, so passing through a 32-bit integer would lose it.
  e.big = int64_t{1} << 40;
  e.small = 255;
  e.ratio = 0.1f;
  e.precise = 1.0 / 3.0;
  // Holds a quote, which must be escaped, and letters of more than one byte.
  e.text = "quote \" and ünïcode";
  e.mode = Mode::Fast;
  e.v2 = {1.5f, -2};
  e.v3 = {0.1f, 0.2f, 0.3f};
  e.v4 = {1, 2, 3, 4};
  e.i2 = {3, -4};
  e.i3 = {5, 6, 7};
  e.rotation = Quat::Euler(10, 20, 30);
  e.color = {0.25f, 0.5f, 0.75f, 0.9f};
  e.rect = {1, 2, 30, 40};
  // An infinite tangent has no JSON number, so this also covers the named strings inside a nested
  // value.
  e.curve = AnimationCurve({Keyframe(0, 0, 0, INFINITY), Keyframe(1, 2, 0.5f, 0)});
  e.list = {3, 1, 2};
  // A tiny value, one near the largest float, and a negative zero.
  e.fixed = {1e-7f, 3.4e38f, -0.0f};
  e.inner = {5, "five", {0.5f}};
  e.records = {{1, "a", {}}, {2, "b", {1, 2}}};
  e.object = &go;
  e.marker = &m;
  e.onDone.calls.push_back({Ref<Object>(&m), "Hit", Json(3)});
  return e;
}

// Compares floats exactly, with no tolerance, because the text is meant to restore the very same
// value.
void ExpectSame(const Everything& a, const Everything& b) {
  EXPECT_EQ(a.flag, b.flag);
  EXPECT_EQ(a.number, b.number);
  EXPECT_EQ(a.big, b.big);
  EXPECT_EQ(a.small, b.small);
  EXPECT_EQ(a.ratio, b.ratio);
  EXPECT_EQ(a.precise, b.precise);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.mode, b.mode);
  EXPECT_EQ(a.v2, b.v2);
  EXPECT_EQ(a.v3, b.v3);
  EXPECT_EQ(a.v4, b.v4);
  EXPECT_EQ(a.i2, b.i2);
  EXPECT_EQ(a.i3, b.i3);
  EXPECT_EQ(a.rotation, b.rotation);
  EXPECT_EQ(a.color, b.color);
  EXPECT_EQ(a.rect, b.rect);
  EXPECT_EQ(a.curve, b.curve);
  EXPECT_EQ(a.list, b.list);
  EXPECT_EQ(a.fixed, b.fixed);
  // Negative zero equals zero, so the comparison above would not notice a lost sign.
  EXPECT_TRUE(std::signbit(b.fixed[2]));
  EXPECT_EQ(a.inner, b.inner);
  EXPECT_EQ(a.records, b.records);
  // Compares addresses: the reference must lead back to the same live object, not to a copy of it.
  EXPECT_EQ(a.object.Get(), b.object.Get());
  EXPECT_EQ(a.marker.Get(), b.marker.Get());
  EXPECT_EQ(a.onDone, b.onDone);
}

TEST_F(JsonUtilityTest, EveryFieldTypeRoundTripsExactly) {
  GameObject& go = GameObject::Create("Target");
  Marker& m = go.AddComponent<Marker>();
  const Everything original = Filled(go, m);
  const std::string text = JsonUtility::ToJson(original);
  // Starts from the defaults, so a field that was not written or not read shows up as a
  // difference.
  Everything back;
  std::string error;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(text, back, &error)) << error << "\n" << text;
  ExpectSame(original, back);
  // Writing the result again must give identical text, which also covers anything the comparisons
  // do not look at.
  EXPECT_EQ(JsonUtility::ToJson(back), text);
}

TEST_F(JsonUtilityTest, WritesCompactlyInDeclarationOrder) {
  Inner in{2, "x", {0.1f, 2}};
  // The float 0.1f appears as 0.1 and not as the longer digits of its value as a double, and the
  // whole number 2 keeps its ".0" as a float.
  EXPECT_EQ(JsonUtility::ToJson(in), R"({"count":2,"label":"x","weights":[0.1,2.0]})");
  EXPECT_NE(JsonUtility::ToJson(in, true).find('\n'), std::string::npos);
}

TEST_F(JsonUtilityTest, NonFiniteFloatsAreWrittenAsNamedStrings) {
  Everything e;
  e.ratio = -INFINITY;
  e.precise = NAN;
  const Json j = Json::parse(JsonUtility::ToJson(e));
  EXPECT_EQ(j["ratio"], "-Infinity");
  EXPECT_EQ(j["precise"], "NaN");
  Everything back;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(j.dump(), back));
  EXPECT_TRUE(std::isinf(back.ratio) && back.ratio < 0);
  // NaN is unequal even to itself, so it needs this test instead of a comparison.
  EXPECT_TRUE(std::isnan(back.precise));
}

// One text applied to a record with known starting values. In the rows that must fail, the
// expected values are the starting ones; a null errorFragment skips the check of the message.
struct OverwriteCase {
  const char* name;
  const char* text;
  bool ok;
  int number;         // expected afterwards (starting from 7)
  const char* label;  // inner.label afterwards (starting from "keep")
  size_t listSize;    // list size afterwards (starting from 2)
  const char* errorFragment;
};
// GoogleTest finds this by its name and the argument's type, and then prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const OverwriteCase& c, std::ostream* os) { *os << c.name; }

class Overwrite : public JsonUtilityTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(Overwrite, ReplacesOnlyWhatTheTextHolds) {
  const OverwriteCase& c = GetParam();
  Everything e;
  e.number = 7;
  e.inner.label = "keep";
  // No text in the table sets this member, so after a successful read it must still be 9, even
  // where the rest of inner was merged.
  e.inner.count = 9;
  e.list = {1, 2};
  std::string error;
  EXPECT_EQ(JsonUtility::FromJsonOverwrite(c.text, e, &error), c.ok) << error;
  EXPECT_EQ(e.number, c.number);
  EXPECT_EQ(e.inner.label, c.label);
  EXPECT_EQ(e.list.size(), c.listSize);
  if (c.errorFragment) {
    EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
  }
  if (c.ok) {
    EXPECT_EQ(e.inner.count, 9) << "members not in the text keep their values";
  }
}

// Failure is all or nothing. In the wrong type row, number is valid and comes before the bad
// label, yet it must still be 7, so nothing may be stored until the whole text has been checked.
// Records merge member by member, while a list is replaced: 2 elements become 3. The value
// 3000000000 is past the largest int, and 2.0 is accepted as 2 where 2.5 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, Overwrite,
    ::testing::Values(
        OverwriteCase{"partial text", R"({"number": 3})", true, 3, "keep", 2, nullptr},
        OverwriteCase{"nested record merges", R"({"inner": {"label": "new"}})", true, 7, "new", 2, nullptr},
        OverwriteCase{"list replaced whole", R"({"list": [5, 6, 7]})", true, 7, "keep", 3, nullptr},
        OverwriteCase{"empty text", "", true, 7, "keep", 2, nullptr},
        OverwriteCase{"blank text", " \n\t", true, 7, "keep", 2, nullptr},
        OverwriteCase{"unknown members ignored", R"({"nope": 1, "number": 4, "inner": {"zz": 0}})", true, 4, "keep", 2,
                      nullptr},
        OverwriteCase{"malformed text", R"({"number": 3,)", false, 7, "keep", 2, "line 1, column"},
        OverwriteCase{"truncated text", R"({"number": 3, "inner": {"label": "x")", false, 7, "keep", 2,
                      "malformed JSON"},
        OverwriteCase{"not an object", R"([1, 2])", false, 7, "keep", 2, "expected a JSON object"},
        OverwriteCase{"a wrong type changes nothing at all", R"({"number": 3, "inner": {"label": 5}})", false, 7,
                      "keep", 2, "field 'inner.label': expected a string"},
        OverwriteCase{"a bad list element changes nothing", R"({"list": [1, "x"]})", false, 7, "keep", 2, "list[1]"},
        OverwriteCase{"an integer out of range", R"({"number": 3000000000})", false, 7, "keep", 2, "out of range"},
        OverwriteCase{"a fraction for an integer", R"({"number": 2.5})", false, 7, "keep", 2, "whole number"},
        OverwriteCase{"an integral float for an integer", R"({"number": 2.0})", true, 2, "keep", 2, nullptr}));

TEST_F(JsonUtilityTest, EnumsReadNamesOrValuesAndRejectOthers) {
  Everything e;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"mode": "Slow"})", e));
  EXPECT_EQ(e.mode, Mode::Slow);
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"mode": 7})", e));
  EXPECT_EQ(e.mode, Mode::Fast);
  std::string error;
  EXPECT_FALSE(JsonUtility::FromJsonOverwrite(R"({"mode": 3})", e, &error));
  EXPECT_NE(error.find("one of Off, Slow, Fast"), std::string::npos) << error;
  EXPECT_FALSE(JsonUtility::FromJsonOverwrite(R"({"mode": "Medium"})", e, &error));
  // Still the value of the last good read: neither refused text touched it.
  EXPECT_EQ(e.mode, Mode::Fast);
}

TEST_F(JsonUtilityTest, ValuesAcceptTheirFriendlyForms) {
  Everything e;
  // The last two hex digits of the color are alpha, 80 being 128 of 255. Three numbers for a
  // rotation are angles in degrees, and a vector given only y keeps its other parts.
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(
      R"({"color": "#FF000080", "rotation": [0, 90, 0], "v3": {"y": 2}, "curve": "linear"})", e));
  EXPECT_NEAR(e.color.a, 128 / 255.0f, 1e-6f);
  EXPECT_NEAR(Quat::EulerAngles(e.rotation).y, 90, 1e-3f);
  EXPECT_EQ(e.v3, Vector3(0, 2, 0));
  EXPECT_NEAR(e.curve.Evaluate(0.3f), 0.3f, 1e-6f);
}

TEST_F(JsonUtilityTest, AReferenceToADestroyedObjectReadsAsNone) {
  GameObject& go = GameObject::Create("Gone");
  Everything e;
  e.object = &go;
  const std::string text = JsonUtility::ToJson(e);
  // The text was written while the object was alive, so it holds an id that no longer leads
  // anywhere. Reading it must succeed with an empty reference and not fail the whole record.
  DestroyImmediate(go);
  Everything back;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(text, back));
  EXPECT_FALSE(back.object);
}

TEST_F(JsonUtilityTest, AReferenceOfTheWrongTypeIsRefused) {
  GameObject& plain = GameObject::Create("Plain");
  Everything e;
  std::string error;
  // The id belongs to a live object, but to a GameObject where the field wants a Marker. Unlike an
  // id that finds nothing, this is an error.
  const std::string text = R"({"marker": {"instanceID": )" + std::to_string(plain.GetInstanceID()) + "}}";
  EXPECT_FALSE(JsonUtility::FromJsonOverwrite(text, e, &error));
  EXPECT_NE(error.find("not a reflecttest.Marker"), std::string::npos) << error;
  // FromJson starts from a default record, so the label missing from the text keeps its default.
  // It returns the record itself, so malformed text is reported by an exception.
  EXPECT_FALSE(JsonUtility::FromJson<Inner>(R"({"count": 4})").label.empty());
  EXPECT_THROW(JsonUtility::FromJson<Inner>("{"), FormatException);
}

// Builds depth levels around a 0: depth 2 gives [[0]] or {"k":{"k":0}}. An object level opens with
// 5 characters and an array level with 1, which the expected columns below depend on.
std::string Nested(int depth, char open, char close) {
  std::string inner;
  for (int i = 0; i < depth; ++i) inner += open == '{' ? std::string("{\"k\":") : std::string(1, open);
  inner += "0";
  inner += std::string(static_cast<size_t>(depth), close);
  return inner;
}

TEST_F(JsonUtilityTest, NestingDeeperThanTheLimitIsAMalformedTextNotACrash) {
  const int limit = reflect::kMaxJsonDepth;
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    std::string where;  // the position reported
  } cases[] = {
      {"arrays at the limit", Nested(limit, '[', ']'), true, ""},
      {"objects at the limit", Nested(limit, '{', '}'), true, ""},
      {"arrays one past", Nested(limit + 1, '[', ']'), false, fmt::format("line 1, column {}", limit + 1)},
      {"objects far past", Nested(100000, '{', '}'), false, fmt::format("line 1, column {}", 5 * limit + 1)},
      {"brackets in strings do not count", "[\"" + std::string(100000, '[') + "\"]", true, ""},
      {"an escaped quote does not end a string", "[\"\\\"" + std::string(100000, '{') + "\"]", true, ""},
      {"on a later line", "[\n" + Nested(limit, '[', ']') + "]", false, "line 2, column 256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json doc;
    std::string error;
    EXPECT_EQ(reflect::ParseJson(c.text, doc, error), c.ok) << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.where + ": nested too deeply"), std::string::npos) << error;
      // A record overwritten from such a text is refused whole, like any malformed text.
      Everything e;
      EXPECT_FALSE(JsonUtility::FromJsonOverwrite("{\"list\":" + c.text + "}", e));
    }
  }
}

TEST_F(JsonUtilityTest, DeepCborIsRefusedBeforeTheReaderRecurses) {
  Json doc;
  std::string error;
  std::string deep(100000, '\x81');  // arrays of one element, each holding the next
  // A zero byte is the CBOR integer 0, the innermost element. It is appended as a char, since as a
  // C string it would add nothing.
  deep += '\x00';
  EXPECT_FALSE(reflect::ParseCbor(deep, doc, error));
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
  const std::vector<uint8_t> fine = Json::to_cbor(Json::parse(Nested(reflect::kMaxJsonDepth - 1, '[', ']')));
  EXPECT_TRUE(reflect::ParseCbor(std::string(fine.begin(), fine.end()), doc, error)) << error;
  // The byte ff ends an item of open length in CBOR, and none has been started here.
  EXPECT_FALSE(reflect::ParseCbor("\xff\x01", doc, error));
}

// Unlike FromJsonOverwrite, this form stores each member that reads and lists one error for each
// that does not, still returning true. It returns false only when the text as a whole is unusable;
// then nothing changes and the reason is in the separate error string.
TEST_F(JsonUtilityTest, MemberByMemberOverwriteKeepsWhatReads) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    int number;
    std::string text_;
    std::vector<std::string> errors;
  } cases[] = {
      {"one member of the wrong type",
       R"({"number":"7","text":"kept","flag":true})",
       true,
       0,
       "kept",
       {"field 'number': "}},
      {"two bad members",
       R"({"number":1e30,"text":5,"list":[1]})",
       true,
       0,
       "before",
       {"field 'number': ", "field 'text': "}},
      {"all good", R"({"number":3,"text":"t"})", true, 3, "t", {}},
      {"malformed text changes nothing", R"({"number":3,"text":)", false, 0, "before", {}},
      {"not an object", "[1]", false, 0, "before", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Everything e;
    e.text = "before";
    std::vector<std::string> errors;
    std::string error;
    EXPECT_EQ(JsonUtility::FromJsonOverwriteEach(c.text, e, errors, &error), c.ok);
    EXPECT_EQ(e.number, c.number);
    EXPECT_EQ(e.text, c.text_);
    // Stops here on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(errors.size(), c.errors.size());
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the expected field.
    for (size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i].rfind(c.errors[i], 0), 0u) << errors[i];
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(EscapeForLogTest, BinaryBytesAreEscapedAndTextIsNot) {
  // The byte c3 stays when a9 completes it as a character, but is escaped when it stands alone at
  // the end. A backslash is escaped too, so text that merely looks like an escape cannot be
  // mistaken for one. Text cut at max gets three dots on top: 3 of "abcdef" gives "abc...".
  struct Case {
    std::string in;
    size_t max;
    std::string out;
  } cases[] = {
      {"plain text", 80, "plain text"},
      {"caf\xc3\xa9 \xf0\x9d\x84\x9e", 80, "caf\xc3\xa9 \xf0\x9d\x84\x9e"},  // whole UTF-8 sequences stay
      {std::string("a\0b\x1b[2J\xff\xc3", 9), 80, "a\\x00b\\x1b[2J\\xff\\xc3"},
      {"back\\slash", 80, "back\\x5cslash"},
      {"abcdef", 3, "abc..."},
  };
  for (const Case& c : cases) EXPECT_EQ(reflect::EscapeForLog(c.in, c.max), c.out) << c.in;
}

}  // namespace
}  // namespace hr
