/*
 * Checks that a newly created object is active after three frames.
 */
#include "tests/common/TestEngine.h"

namespace hr::test {
class SmokeTest : public EngineTest {};
TEST_F(SmokeTest, CreatesAndSteps) {
  auto& go = GameObject::Create("A");
  Step(3);
  EXPECT_TRUE(go.ActiveInHierarchy());
}
}  // namespace hr::test
