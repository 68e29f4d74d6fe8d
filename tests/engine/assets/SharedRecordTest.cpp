// Records held through shared_ptr fields: written inline (of the field's type or a chosen kind), or
// named ({"asset": ...}) and then shared by every use; a bad value changes nothing, and a shared
// record is never changed in place.
#include <memory>

#include "engine/reflect/Json.h"
#include "tests/engine/assets/AssetsFixture.h"

namespace sharedtest {

// Kind is pure, so a bare Motion cannot be built: JSON for an empty Motion field has to choose a
// derived kind, and Kind then tells the tests which one was made.
struct Motion {
  virtual ~Motion() = default;
  virtual const char* Kind() const = 0;
  float duration = 0.25f;
};
struct Slide : Motion {
  const char* Kind() const override { return "Slide"; }
  hr::Vector2 to{0, 0};
};
struct Spin : Motion {
  const char* Kind() const override { return "Spin"; }
  float turns = 1;
};
// Unrelated to Motion and constructible itself, so a Tint field reads without a type name, and a
// Tint offered to a Motion field must be refused.
struct Tint {
  hr::Color color = hr::Color::white();
  float strength = 1;
};
struct Holder : hr::Behaviour {
  std::shared_ptr<Motion> motion;
  std::shared_ptr<Tint> tint;
};

}  // namespace sharedtest

HR_REFLECT(sharedtest::Motion) { HR_FIELD(duration); }
HR_REFLECT(sharedtest::Slide) {
  // Naming the base lets a Slide's JSON set duration and makes Slide acceptable to a Motion field.
  HR_BASE(sharedtest::Motion);
  HR_FIELD(to);
}
HR_REFLECT(sharedtest::Spin) {
  HR_BASE(sharedtest::Motion);
  HR_FIELD(turns);
}
HR_REFLECT(sharedtest::Tint) {
  HR_FIELD(color);
  HR_FIELD(strength);
}
HR_REFLECT(sharedtest::Holder) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(motion);
  HR_FIELD(tint);
}

namespace hr::test {
namespace {

using sharedtest::Holder;
using sharedtest::Motion;
using sharedtest::Spin;

class SharedRecordTest : public AssetsTest {
 protected:
  // Runs before each test body. Quick differs from Spin's defaults in both fields (0.1 against
  // 0.25, 3 against 1), so a record built from defaults instead of the file would show. Soft is a
  // Tint, there to be the wrong type for a Motion field.
  SharedRecordTest() {
    Write("resources/Quick.json", R"({"type": "Spin", "fields": {"duration": 0.1, "turns": 3}})");
    Write("resources/Soft.json", R"({"type": "Tint", "fields": {"strength": 0.5}})");
  }
  Holder& MakeHolder(const char* name = "Holder") { return GameObject::Create(name).AddComponent<Holder>(); }
};

struct ReadCase {
  const char* name;
  const char* json;
  const char* kind;   // the kind read, "" for none; null when reading fails
  float duration;     // of the record read
  const char* error;  // fragment of the error when reading fails
};

TEST_F(SharedRecordTest, AFieldOfAKindedRecordReadsEveryForm) {
  const ReadCase cases[] = {
      {"a chosen kind", R"({"type": "Slide", "fields": {"duration": 1, "to": [1, 2]}})", "Slide", 1, ""},
      {"a kind with its defaults", R"({"type": "Spin"})", "Spin", 0.25f, ""},
      {"a named record", R"({"asset": "Quick"})", "Spin", 0.1f, ""},
      {"none", "null", "", 0, ""},
      {"fields without a kind", R"({"duration": 2})", nullptr, 0, "cannot be made"},
      {"not a kind of the field's type", R"({"type": "Tint"})", nullptr, 0, "is not a kind of sharedtest.Motion"},
      {"an unknown kind", R"({"type": "Nope"})", nullptr, 0, "unknown type 'Nope'"},
      {"a stray key", R"({"type": "Spin", "turns": 3})", nullptr, 0, "unknown key 'turns'"},
      {"a missing name", R"({"asset": "Gone"})", nullptr, 0, "no resource named 'Gone'"},
      {"a named record of another type", R"({"asset": "Soft"})", nullptr, 0, "not a kind of sharedtest.Motion"},
      {"a bare value", "3", nullptr, 0, "expected a sharedtest.Motion"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new holder for each row starts with a null motion, so a failing row that leaves something
    // behind is seen.
    Holder& h = MakeHolder();
    std::string error;
    const bool ok = reflect::SetField(h, "motion", Json::parse(c.json), &error);
    // The null test has to come before *c.kind, which would otherwise dereference null. An empty
    // kind is the JSON null row: reading succeeds and the pointer stays empty.
    if (!c.kind) {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(h.motion, nullptr) << "a failed read changes nothing";
    } else if (!*c.kind) {
      EXPECT_TRUE(ok) << error;
      EXPECT_EQ(h.motion, nullptr);
    } else {
      ASSERT_TRUE(ok) << error;
      // A failed ASSERT leaves the whole test and skips the remaining rows, but the lines below
      // dereference motion.
      ASSERT_NE(h.motion, nullptr);
      EXPECT_STREQ(h.motion->Kind(), c.kind);
      EXPECT_FLOAT_EQ(h.motion->duration, c.duration);
    }
  }
}

TEST_F(SharedRecordTest, ANamedRecordIsSharedAndWrittenByName) {
  Holder& a = MakeHolder("A");
  Holder& b = MakeHolder("B");
  ASSERT_TRUE(reflect::SetField(a, "motion", Json{{"asset", "Quick"}}));
  ASSERT_TRUE(reflect::SetField(b, "motion", Json{{"asset", "Quick"}}));
  // Compares pointers, not contents: both fields hold one object.
  EXPECT_EQ(a.motion, b.motion);
  EXPECT_EQ(reflect::GetField(a, "motion"), (Json{{"asset", "Quick"}}));
  EXPECT_EQ(Resources::LoadRecord<Motion>("Quick"), a.motion) << "code asking by name gets the same record";

  // Fields written over a named record give this holder its own copy; the shared one is untouched.
  ASSERT_TRUE(reflect::SetField(a, "motion", Json{{"turns", 5}}));
  ASSERT_NE(a.motion, b.motion);
  // With no type given, the kind comes from the Spin already held; the same form on an empty field
  // fails in the table above. Here turns goes from 3 to 5 and duration stays 0.1, not the default
  // 0.25. The cast is valid because Quick is a Spin.
  EXPECT_FLOAT_EQ(static_cast<Spin&>(*a.motion).turns, 5);
  EXPECT_FLOAT_EQ(static_cast<Spin&>(*a.motion).duration, 0.1f) << "the other fields come from the record";
  EXPECT_FLOAT_EQ(static_cast<Spin&>(*b.motion).turns, 3);

  // A bad value keeps the record the holder had.
  const auto before = b.motion;
  EXPECT_FALSE(reflect::SetField(b, "motion", Json{{"turns", "many"}}));
  // The same pointer, so the failed write did not even swap in an equal copy.
  EXPECT_EQ(b.motion, before);
}

TEST_F(SharedRecordTest, InlineRecordsRoundTrip) {
  Holder& h = MakeHolder();
  // The numbers in both records are exact in binary floating point, so comparing the JSON after a
  // trip through float fields needs no tolerance.
  const Json slide = Json::parse(R"({"type": "Slide", "fields": {"duration": 0.5, "to": [0, -1]}})");
  const Json tint = Json::parse(R"({"color": [1, 0, 0, 1], "strength": 0.75})");
  ASSERT_TRUE(reflect::SetField(h, "motion", slide));
  ASSERT_TRUE(reflect::SetField(h, "tint", tint));
  EXPECT_EQ(reflect::GetField(h, "motion"), slide) << "a kind is written with its name";
  EXPECT_EQ(reflect::GetField(h, "tint"), tint) << "the field's own type needs none";

  Holder& copy = MakeHolder("Copy");
  ASSERT_TRUE(reflect::SetField(copy, "motion", reflect::GetField(h, "motion")));
  EXPECT_EQ(reflect::GetField(copy, "motion"), slide);
  EXPECT_NE(copy.motion, h.motion) << "an inline record is the field's own";
}

TEST_F(SharedRecordTest, ValidationChecksNamedRecordFiles) {
  // The two files from the constructor must pass first, so the single error later can be put down
  // to Broken.json.
  EXPECT_EQ(ValidateAssets(root.Path()), std::vector<std::string>{});
  Write("resources/Broken.json", R"({"type": "Spin", "fields": {"turns": "x"}})");
  const auto errors = ValidateAssets(root.Path());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Broken.json: asset 'Broken', field 'turns'"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace hr::test
