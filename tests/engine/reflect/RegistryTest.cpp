/*
 * Checks that C++ types described by HR_REFLECT can be found, read, written and called by name at
 * run time. The regtest types have small, observable effects; the HR_REFLECT blocks name their
 * bases, fields, properties and methods, and the tests reach them through Registry::Instance() and
 * the reflect functions. The last tests cover two users of names: EventList, which calls stored
 * method names, and JsonUtility, which writes fields out.
 */
#include <gtest/gtest.h>

#include "engine/reflect/Json.h"
#include "engine/reflect/JsonUtility.h"
#include "tests/common/TestEngine.h"

namespace regtest {

struct Base : hr::Behaviour {
  float speed = 1;
  // Set only by Say, so a test can tell from it that a call made by name arrived, and with which
  // argument.
  std::string last;
  void Say(const std::string& s) { last = s; }
};

struct Derived : Base {
  int level = 0;
  float scale_ = 1;
  float Scale() const { return scale_; }
  // The clamp makes the setter visible: writing -3 by name must leave 0, while a direct write to
  // scale_ would leave -3.
  void SetScale(float s) { scale_ = s < 0 ? 0 : s; }
  int Add(int a, int b) { return a + b; }
  void Boom() { throw hr::InvalidOperationException("boom"); }
};

namespace a {
// Shares its short name with b::Twin, so a lookup of "Twin" has two candidates and must fail,
// while "regtest.a.Twin" still names one type.
struct Twin : hr::Component {};
}  // namespace a
namespace b {
struct Twin : hr::Component {};
}  // namespace b

}  // namespace regtest

HR_REFLECT(regtest::Base) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(speed).Meta("range", {0, 20});
  HR_METHOD(Say, "s");
}
HR_REFLECT(regtest::Derived) {
  HR_BASE(regtest::Base);
  HR_FIELD(level);
  HR_PROPERTY(scale, Scale, SetScale);
  // Only b has a default, so one argument is enough, Add(1) giving 1 + 10 = 11, but none is too
  // few.
  HR_METHOD(Add, "a", {"b", 10});
  HR_METHOD(Boom);
}
HR_REFLECT(regtest::a::Twin) {}
HR_REFLECT(regtest::b::Twin) {}

namespace hr {
namespace {

using reflect::Registry;

class RegistryTest : public test::EngineTest {};

TEST_F(RegistryTest, TypesAreFoundByFullOrUniqueShortName) {
  // Registered names use dots where C++ has ::, and both spellings must give the same type
  // pointer.
  const auto* t = Registry::Instance().Find("regtest.Derived");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t, Registry::Instance().Find("Derived"));
  EXPECT_EQ(t->GetKind(), reflect::TypeKind::Component);
  EXPECT_EQ(Registry::Instance().Find("Transform"), Registry::Instance().Of<Transform>());
  std::string error;
  EXPECT_EQ(Registry::Instance().Find("Twin", error), nullptr);
  EXPECT_NE(error.find("ambiguous"), std::string::npos) << error;
  EXPECT_NE(Registry::Instance().Find("regtest.a.Twin"), nullptr);
  EXPECT_EQ(Registry::Instance().Find("Nothing", error), nullptr);
  EXPECT_NE(error.find("unknown type 'Nothing'"), std::string::npos);
}

TEST_F(RegistryTest, FieldsListTheBaseFirstInDeclarationOrder) {
  const auto* t = Registry::Instance().Of<regtest::Derived>();
  std::vector<std::string> names;
  for (const auto& f : t->Fields()) names.push_back(f.name);
  // speed comes through HR_BASE, ahead of Derived's own entries; scale is a property yet takes its
  // place in the same list.
  EXPECT_EQ(names, (std::vector<std::string>{"speed", "level", "scale"}));
  EXPECT_EQ(t->FindField("speed")->meta.Get()["range"], Json::array({0, 20}));
  EXPECT_EQ(t->FindField("speed")->type->kind, reflect::Kind::Float);
  EXPECT_TRUE(t->FindField("scale")->isProperty);
}

TEST_F(RegistryTest, FieldsAreReadAndWrittenByName) {
  auto& d = GameObject::Create("D").AddComponent<regtest::Derived>();
  std::string error;
  ASSERT_TRUE(reflect::SetField(d, "speed", 4.5, &error)) << error;
  EXPECT_EQ(d.speed, 4.5f);
  ASSERT_TRUE(reflect::SetField(d, "scale", -3, &error));
  EXPECT_EQ(d.Scale(), 0) << "a property goes through its setter";
  EXPECT_EQ(reflect::GetField(d, "level"), 0);
  EXPECT_FALSE(reflect::SetField(d, "level", "high", &error));
  EXPECT_NE(error.find("level: expected a whole number"), std::string::npos) << error;
  // An unknown name makes SetField return false, whereas GetField throws.
  EXPECT_FALSE(reflect::SetField(d, "missing", 1, &error));
  EXPECT_THROW(reflect::GetField(d, "missing"), KeyNotFoundException);
  ASSERT_NE(reflect::FieldAddress<float>(d, "speed"), nullptr);
  EXPECT_EQ(reflect::FieldAddress<int>(d, "speed"), nullptr) << "wrong C++ type";
  EXPECT_EQ(reflect::FieldAddress<float>(d, "scale"), nullptr) << "properties have no storage";
}

TEST_F(RegistryTest, MethodsAreInvokedByNameWithDefaults) {
  auto& d = GameObject::Create("D").AddComponent<regtest::Derived>();
  EXPECT_EQ(reflect::Invoke(d, "Add", {Json(1), Json(2)}), 3);
  EXPECT_EQ(reflect::Invoke(d, "Add", {Json(1)}), 11);
  reflect::Invoke(d, "Say", {Json("hi")});
  EXPECT_EQ(d.last, "hi") << "an inherited method";
  const auto* add = Registry::Instance().Of<regtest::Derived>()->FindMethod("Add");
  ASSERT_EQ(add->params.size(), 2u);
  EXPECT_EQ(add->params[0].name, "a");
  EXPECT_FALSE(add->params[0].defaultValue.HasValue());
  EXPECT_EQ(add->params[1].defaultValue.Get(), 10);
}

TEST_F(RegistryTest, BadInvocationsThrowTypedErrors) {
  auto& d = GameObject::Create("D").AddComponent<regtest::Derived>();
  EXPECT_THROW(reflect::Invoke(d, "Nope"), KeyNotFoundException);
  EXPECT_THROW(reflect::Invoke(d, "Add"), ArgumentException) << "a has no default";
  EXPECT_THROW(reflect::Invoke(d, "Add", {Json("x"), Json(1)}), ArgumentException);
  EXPECT_THROW(reflect::Invoke(d, "Add", {Json(1), Json(2), Json(3)}), ArgumentException);
  auto& plain = GameObject::Create("P").AddComponent<Behaviour>();
  EXPECT_NO_THROW(reflect::Invoke(plain, "StopAllCoroutines"));
}

TEST_F(RegistryTest, EventListsCallStoredMethodsThenListeners) {
  GameObject& go = GameObject::Create("D");
  auto& d = go.AddComponent<regtest::Derived>();
  EventList list;
  std::vector<std::string> order;
  list.calls.push_back({Ref<Object>(&d), "Boom", Json()});  // throws: logged, the rest still run
  list.calls.push_back({Ref<Object>(&d), "Say", Json("first")});
  list.calls.push_back({Ref<Object>(&go), "SetActive", Json(false)});
  // The listener copies d.last as it runs, so it records "first" only if the stored Say call has
  // already been made.
  list.AddListener([&] { order.push_back(d.last); });
  list.Invoke();
  EXPECT_EQ(d.last, "first");
  EXPECT_FALSE(go.ActiveSelf());
  EXPECT_EQ(order, std::vector<std::string>{"first"});
  EXPECT_TRUE(log.Contains("boom"));

  EventList copy = list;
  EXPECT_EQ(copy.ListenerCount(), 0u) << "listeners stay with their list";
  // The copied calls still refer to go and its component, so the Invoke below meets targets that
  // no longer exist.
  DestroyImmediate(go);
  EXPECT_NO_THROW(copy.Invoke()) << "a destroyed target is skipped";
}

TEST_F(RegistryTest, RecordsOfEngineObjectsUseTheDynamicType) {
  auto& d = GameObject::Create("D").AddComponent<regtest::Derived>();
  d.level = 3;
  // Behaviour contributes none of these fields, so the record is complete only if the type is
  // taken from the object, not the reference. Keys follow the field order, base first.
  Behaviour& asBase = d;
  EXPECT_EQ(JsonUtility::ToJson(asBase), R"({"speed":1.0,"level":3,"scale":1.0})");
}

}  // namespace
}  // namespace hr
