/*
 * Exercises the scan that turns marked reflected members into records the inspector can list. The
 * reflect blocks attach a command to some members of a small class chain and to none of an
 * unrelated class. The fixture tests then create live components, pass them to the scan and read
 * the records back. Those records sit in one shared static list that a scan replaces, so a test
 * has to scan before it reads. The command settings are also checked alone, without any component.
 */
#include "toolkit/inspector/Vantix.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "tests/common/TestEngine.h"

using CorvaneTools::Vantix::Vantix;

namespace {

class MarkedBase : public hr::Behaviour {
 public:
  float speed = 1;
  void Restart() {}
};

class Marked : public MarkedBase {
 public:
  int32_t count = 0;
  std::string label;
  float unmarked = 0;
  void Fire(int32_t times) { count += times; }
};

class Plain : public hr::Behaviour {
 public:
  float value = 0;
};

}  // namespace

HR_REFLECT(MarkedBase) {
  HR_BASE(hr::Behaviour);
  // The float literals pick the constructor that sets rangeFloat; two ints would fill rangeInt
  // instead.
  HR_FIELD(speed).Attribute(Vantix::Command(0.0f, 5.0f));
  HR_METHOD(Restart).Attribute(Vantix::Command("Back to the start."));
}

HR_REFLECT(Marked) {
  HR_BASE(MarkedBase);
  HR_FIELD(count).Attribute(Vantix::Command(2));
  HR_METHOD(Fire, "times").Attribute(Vantix::Command(""));
  HR_FIELD(label).Attribute(Vantix::Command(""));  // after a method: the field takes it
  // Reflected but without a command, so the scan has to leave it out: Marked ends up with three
  // recorded fields, not four.
  HR_FIELD(unmarked);
}

HR_REFLECT(Plain) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(value);
}

namespace {

class VantixTest : public hr::test::EngineTest {};

TEST(VantixCommandTest, EachConstructorSetsItsOwnSettingsOnly) {
  struct Case {
    const char* name;
    Vantix::Command command;
    std::string description;
    int32_t stepInt;
    std::pair<int32_t, int32_t> rangeInt;
    float stepFloat;
    std::pair<float, float> rangeFloat;
  };
  // The literal types choose the constructor, so 2 sets stepInt while 0.5f sets stepFloat.
  // Settings a constructor does not take must stay at zero or empty.
  const Case cases[] = {
      {"description", Vantix::Command("Change it."), "Change it.", 0, {0, 0}, 0, {0, 0}},
      {"int step", Vantix::Command(2), "", 2, {0, 0}, 0, {0, 0}},
      {"int range", Vantix::Command(-3, 7), "", 0, {-3, 7}, 0, {0, 0}},
      {"float step", Vantix::Command(0.5f), "", 0, {0, 0}, 0.5f, {0, 0}},
      {"float range", Vantix::Command(0.0f, 20.0f), "", 0, {0, 0}, 0, {0, 20}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.command.description, c.description) << c.name;
    EXPECT_EQ(c.command.stepInt, c.stepInt) << c.name;
    EXPECT_EQ(c.command.rangeInt, c.rangeInt) << c.name;
    EXPECT_EQ(c.command.stepFloat, c.stepFloat) << c.name;
    EXPECT_EQ(c.command.rangeFloat, c.rangeFloat) << c.name;
  }
}

TEST_F(VantixTest, ScanRecordsMarkedMethodsThenFieldsOfEachComponentInOrder) {
  hr::GameObject& a = hr::GameObject::Create("A");
  Marked& marked = a.AddComponent<Marked>();
  Plain& plain = hr::GameObject::Create("B").AddComponent<Plain>();
  Marked& second = hr::GameObject::Create("C").AddComponent<Marked>();

  // The records follow the order of this list, not the order of creation. The null entry is
  // skipped without leaving a gap, so second lands at index 1.
  Vantix::Scan({&plain, &marked, nullptr, &second});
  ASSERT_EQ(Vantix::minions().size(), 2u);  // the plain component has no record
  // Refers into the shared list, which the second scan below replaces, so m must not be read after
  // that scan.
  const Vantix::Minion& m = Vantix::minions()[0];
  EXPECT_EQ(m.mono.Get(), &marked);
  EXPECT_EQ(Vantix::minions()[1].mono.Get(), &second);
  // Base members first, as the type lists them; methods before fields.
  ASSERT_EQ(m.methods.size(), 2u);
  EXPECT_EQ(m.methods[0].info->name, "Restart");
  EXPECT_EQ(m.methods[0].attribute.description, "Back to the start.");
  // The parameter name comes from the string given to HR_METHOD, and int32_t is printed as int.
  EXPECT_EQ(m.methods[1].ToString(), "Fire(int times)");
  ASSERT_EQ(m.fields.size(), 3u);
  EXPECT_EQ(m.fields[0].field, "speed");
  EXPECT_EQ(m.fields[0].attribute.rangeFloat, (std::pair<float, float>{0, 5}));
  EXPECT_EQ(m.fields[1].field, "count");
  EXPECT_EQ(m.fields[1].attribute.stepInt, 2);
  EXPECT_EQ(m.fields[2].field, "label");

  // GetMinion finds by identity; a new scan starts from nothing.
  EXPECT_EQ(&Vantix::GetMinion(marked), &Vantix::minions()[0]);
  Vantix::Scan({&second});
  ASSERT_EQ(Vantix::minions().size(), 1u);
  EXPECT_EQ(Vantix::minions()[0].mono.Get(), &second);
}

TEST_F(VantixTest, LiveComponentsLeaveOutInactiveObjects) {
  Marked& on = hr::GameObject::Create("On").AddComponent<Marked>();
  hr::GameObject& off = hr::GameObject::Create("Off");
  off.AddComponent<Marked>();
  // The component itself still exists; only its object is inactive, and that is enough to drop it
  // from LiveComponents.
  off.SetActive(false);
  Vantix::Scan(Vantix::LiveComponents());
  ASSERT_EQ(Vantix::minions().size(), 1u);
  EXPECT_EQ(Vantix::minions()[0].mono.Get(), &on);
}

}  // namespace
