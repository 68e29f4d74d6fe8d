// The safe area's rectangle against the screen's safe area and the banner height.
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/Screen.h"
#include "engine/ui/UISystem.h"
#include "tests/common/TestEngine.h"
#include "toolkit/menus/SafeArea.h"

namespace CorvaneTools::Menus::Utils::test {

class SafeAreaTest : public hr::test::EngineTest {
 protected:
  // Builds a parent of the given size with a stretched child that carries the component. The
  // component is added last, when its object already has its RectTransform and its parent. Nothing
  // is fitted for the test to read until a frame has been stepped.
  SafeArea& Make(hr::Vector2 parentSize, bool usingAdsHeight = true, hr::Vector2 pivot = {0, 0}) {
    hr::GameObject& parent = hr::GameObject::Create("Parent");
    auto& pr = parent.ReplaceTransform<RectTransform>();
    pr.SetSizeDelta(parentSize);
    hr::GameObject& go = hr::GameObject::Create("Safe");
    auto& r = go.ReplaceTransform<RectTransform>();
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    ui::Stretch(r);
    r.SetPivot(pivot);
    SafeArea& s = go.AddComponent<SafeArea>();
    s.usingAdsHeight = usingAdsHeight;
    return s;
  }
  // Works out the rectangle in the parent's space from the offsets alone, which holds only while
  // the child is stretched to the parent's corners. In a 1080 x 1920 parent, a lower offset of 120
  // and an upper one of -80 give y 120 and height 1920 - 80 - 120 = 1720. The pivot plays no part.
  static hr::Rect RectIn(const SafeArea& s) {
    auto* r = s.rectTransform.Get();
    const hr::Vector2 p = s.rectTransformParent->GetRect().size();
    return {r->OffsetMin().x, r->OffsetMin().y, p.x + r->OffsetMax().x - r->OffsetMin().x,
            p.y + r->OffsetMax().y - r->OffsetMin().y};
  }
};

// Screen, safe area and banner are in screen pixels, while the expected rectangle is in the
// parent's units, so every row also tests the conversion.
struct SafeCase {
  const char* name;
  hr::Vector2 screen;
  hr::Rect safe;  // zero: the whole screen
  float banner;
  bool usingAdsHeight;
  hr::Vector2 pivot;
  hr::Rect expected;  // in the 1080 x 1920 parent
};
void PrintTo(const SafeCase& c, std::ostream* os) { *os << c.name; }

class SafeAreaTable : public SafeAreaTest, public ::testing::WithParamInterface<SafeCase> {};

TEST_P(SafeAreaTable, CoversTheRelativeSafeArea) {
  const SafeCase& c = GetParam();
  hr::Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
  hr::Screen::SetSafeArea(c.safe);
  SafeArea& s = Make({1080, 1920}, c.usingAdsHeight, c.pivot);
  SafeArea::AdsHeightChanged(c.banner);
  Step(1);
  const hr::Rect got = RectIn(s);
  EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
  EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
  EXPECT_NEAR(got.width, c.expected.width, 1e-3f);
  EXPECT_NEAR(got.height, c.expected.height, 1e-3f);
  // The checks above read offsets; after a layout pass the rectangle's own height has to agree
  // with them.
  hr::UISystem::Of(*engine).UpdateLayout();
  EXPECT_NEAR(s.rectTransform->GetRect().height, c.expected.height, 1e-3f);
}

// Each axis scales by parent size over screen size. At 1920 / 2400 = 0.8, a banner of 150 becomes
// 120 and leaves 1800. With the notch, 2300 becomes 1840, and less the banner that is 1720. For
// the side insets the factor across is 1080 / 1000 = 1.08, so 50 becomes 54 and 900 becomes 972.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeAreaTable,
    ::testing::Values(
        SafeCase{"NoBannerFillsTheParent", {1080, 2400}, {}, 0, true, {0, 0}, {0, 0, 1080, 1920}},
        SafeCase{"BannerRaisesTheBottom", {1080, 2400}, {}, 150, true, {0, 0}, {0, 120, 1080, 1800}},
        SafeCase{"BannerIgnoredWhenNotUsed", {1080, 2400}, {}, 150, false, {0, 0}, {0, 0, 1080, 1920}},
        SafeCase{"NotchAndBanner", {1080, 2400}, {0, 0, 1080, 2300}, 150, true, {0, 0}, {0, 120, 1080, 1720}},
        SafeCase{"CentredPivotCoversTheSameArea", {1080, 2400}, {}, 150, true, {0.5f, 0.5f}, {0, 120, 1080, 1800}},
        SafeCase{"SideInsets", {1000, 2000}, {50, 0, 900, 2000}, 0, true, {0, 0}, {54, 0, 972, 1920}}));

// The event is raised by each component that changes: two components give 2 on the first frame,
// nothing on a frame without a change, and 2 more after the banner changes.
TEST_F(SafeAreaTest, UpdatesInLateUpdateAndRaisesOncePerComponent) {
  hr::Screen::SetSize(1080, 2400);
  SafeArea& a = Make({1080, 1920});
  Make({1080, 1920});
  int raised = 0;
  SafeArea::OnSafeAreaChanged().Add([&] { ++raised; });
  Step(1);
  EXPECT_EQ(raised, 2);
  Step(1);
  EXPECT_EQ(raised, 2);
  SafeArea::AdsHeightChanged(150);
  EXPECT_NEAR(RectIn(a).y, 0.0f, 1e-3f);  // not before the late update
  Step(1);
  EXPECT_EQ(raised, 4);
  EXPECT_NEAR(RectIn(a).y, 120.0f, 1e-3f);
}

// Disabling takes the component out of the static list, so the new banner height passes it by. It
// has to pick up the current height after being enabled, not wait for the next change.
TEST_F(SafeAreaTest, ADisabledComponentCatchesUpWhenEnabledAgain) {
  hr::Screen::SetSize(1080, 2400);
  SafeArea& s = Make({1080, 1920});
  Step(1);
  s.SetEnabled(false);
  EXPECT_TRUE(SafeArea::SafeAreas().empty());
  SafeArea::AdsHeightChanged(150);
  Step(1);
  EXPECT_NEAR(RectIn(s).y, 0.0f, 1e-3f);
  s.SetEnabled(true);
  Step(1);
  EXPECT_NEAR(RectIn(s).y, 120.0f, 1e-3f);
}

// The offsets are in the parent's units, so the same banner needs a new value when the parent
// shrinks: 150 * 960 / 2400 = 60.
TEST_F(SafeAreaTest, FollowsAParentThatChangesSize) {
  hr::Screen::SetSize(1080, 2400);
  SafeArea& s = Make({1080, 1920});
  SafeArea::AdsHeightChanged(150);
  Step(1);
  static_cast<RectTransform*>(s.GetTransform().Parent())->SetSizeDelta({1080, 960});
  Step(1);
  EXPECT_NEAR(RectIn(s).y, 60.0f, 1e-3f);
}

TEST_F(SafeAreaTest, RefitsWhenItsOwnRectangleIsChangedElsewhere) {
  hr::Screen::SetSize(1080, 2400);
  SafeArea& s = Make({1080, 1920});
  SafeArea::AdsHeightChanged(150);
  Step(1);
  int raised = 0;
  SafeArea::OnSafeAreaChanged().Add([&] { ++raised; });
  RectTransform& rect = *s.rectTransform;
  // Three ways to disturb the fitted rectangle from outside: its size, one edge, and its position.
  const std::function<void()> changes[] = {
      [&] {
        rect.SetSizeDelta({-300, -300});
      },
      [&] {
        rect.SetOffsetMin({0, 0});
      },
      [&] {
        rect.SetAnchoredPosition({40, 40});
      },
  };
  for (const auto& change : changes) {
    change();
    Step(1);
    const hr::Rect got = RectIn(s);
    EXPECT_NEAR(got.y, 120.0f, 1e-3f);
    EXPECT_NEAR(got.height, 1800.0f, 1e-3f);
  }
  // One event per outside change.
  EXPECT_EQ(raised, 3);
  // The component's own refit must not count as another change, or it would refit and raise the
  // event on every frame.
  Step(3);
  EXPECT_EQ(raised, 3);  // left alone, it stays put
}

}  // namespace CorvaneTools::Menus::Utils::test
