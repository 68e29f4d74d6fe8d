/*
 * Checks the arithmetic that turns anchors, pivot, anchored position and size delta into a
 * rectangle, and how a canvas scales to the screen. A table of cases covers the static placement
 * of a child in a fixed parent. The single tests then change something afterwards, such as the
 * offsets, the parent's size or the world position, and check which values follow and which stay.
 * They read results straight after the setters, without a layout pass; only the canvas scaling
 * test calls UpdateLayout, since the scale depends on the screen.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestUtil.h"

namespace hr {
namespace {

using test::UiTest;

class RectTransformTest : public UiTest {};

// One row of the table: the child's inputs and the results worked out by hand. The size is the
// anchor span plus sizeDelta, and the rect's origin is minus the pivot times that size. For the
// inset case that is 400 - 20 = 380 by 200 - 40 = 160, with the origin at (-190, -80).
struct LayoutCase {
  // Also becomes the suffix of the generated test's name, so it has to be unique in the table and
  // made of characters GoogleTest accepts there, without spaces or dashes.
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expectedRect;       // in the child's own space
  Vector2 expectedCenter;  // world position of the rect centre (parent 400x200 with its pivot at (100, 50))
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// The fixture already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring that base in a second time.
class RectLayoutTable : public RectTransformTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTable, ChildRectFollowsParentAnchorsAndPivot) {
  const LayoutCase& c = GetParam();
  // A parent 400x200 whose pivot sits at world (100, 50): its rect spans x -200..200, y -100..100.
  GameObject& parentGo = GameObject::Create("Parent");
  RectTransform& parent = parentGo.ReplaceTransform<RectTransform>();
  parent.SetSizeDelta({400, 200});
  parent.SetAnchoredPosition({100, 50});
  GameObject& childGo = GameObject::Create("Child");
  RectTransform& child = childGo.ReplaceTransform<RectTransform>();
  child.SetParent(&parent, false);
  child.SetAnchorMin(c.anchorMin);
  child.SetAnchorMax(c.anchorMax);
  child.SetPivot(c.pivot);
  child.SetSizeDelta(c.sizeDelta);
  child.SetAnchoredPosition(c.anchoredPosition);

  // GetRect is relative to the child's own pivot, so it shows size and pivot but not where the
  // child sits. The world corners below check the placement.
  const Rect r = child.GetRect();
  EXPECT_NEAR(r.x, c.expectedRect.x, 1e-3f);
  EXPECT_NEAR(r.y, c.expectedRect.y, 1e-3f);
  EXPECT_NEAR(r.width, c.expectedRect.width, 1e-3f);
  EXPECT_NEAR(r.height, c.expectedRect.height, 1e-3f);
  Vector3 corners[4];
  child.GetWorldCorners(corners);
  // Corners 0 and 2 are opposite each other, so their average is the centre whatever the pivot is.
  const Vector2 center = (Vector2(corners[0]) + Vector2(corners[2])) * 0.5f;
  EXPECT_NEAR(center.x, c.expectedCenter.x, 1e-3f);
  EXPECT_NEAR(center.y, c.expectedCenter.y, 1e-3f);
}

// The pivot lands on the anchor point plus anchoredPosition; with a span, the anchor point is
// taken at the pivot's fraction of it. The parent's lower-left corner is at world (100 - 200, 50 -
// 100) = (-100, -50), so the bottom-left case has its centre at (-100 + 5 + 20, -50 + 5 + 10) =
// (-75, -35). In the quarter case the span is half of 400, or 200 wide, and starts at world x -100
// + 100 = 0; with pivot x 0 the centre lies 100 further right, at 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayoutTable,
    ::testing::Values(
        LayoutCase{"PointAnchorCenter",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {10, 20},
                   {50, 30},
                   {-25, -15, 50, 30},
                   {110, 70}},
        LayoutCase{"PointAnchorBottomLeftPivotCorner",
                   {0, 0},
                   {0, 0},
                   {0, 0},
                   {5, 5},
                   {40, 20},
                   {0, 0, 40, 20},
                   {-100 + 5 + 20, -50 + 5 + 10}},
        LayoutCase{"PointAnchorTopRightPivotTopRight",
                   {1, 1},
                   {1, 1},
                   {1, 1},
                   {0, 0},
                   {60, 40},
                   {-60, -40, 60, 40},
                   {300 - 30, 150 - 20}},
        LayoutCase{"StretchedFull", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}, {100, 50}},
        LayoutCase{
            "StretchedWithInsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-20, -40}, {-190, -80, 380, 160}, {105, 50}},
        LayoutCase{"StretchedHorizontallyAtTop",
                   {0, 1},
                   {1, 1},
                   {0.5f, 1},
                   {0, -10},
                   {0, 30},
                   {-200, -30, 400, 30},
                   {100, 150 - 10 - 15}},
        LayoutCase{"AnchorSpanQuarterPivotLeft",
                   {0.25f, 0.5f},
                   {0.75f, 0.5f},
                   {0, 0.5f},
                   {0, 0},
                   {0, 50},
                   {0, -25, 200, 50},
                   {100 - 100 + 100, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RectTransformTest, OffsetsAreTheCornersFromTheAnchorSpan) {
  GameObject& parentGo = GameObject::Create("Parent");
  RectTransform& parent = parentGo.ReplaceTransform<RectTransform>();
  parent.SetSizeDelta({400, 200});
  RectTransform& child = MakeRect(parent, "Child", {0, 0}, {0, 0});
  child.SetAnchorMin({0, 0});
  child.SetAnchorMax({1, 1});
  // Each offset runs from an anchor corner to the matching corner of the rect, so insets at the
  // upper right are negative. The size is 400 - 10 - 30 = 360 by 200 - 20 - 40 = 140.
  child.SetOffsetMin({10, 20});
  child.SetOffsetMax({-30, -40});
  EXPECT_EQ(child.GetRect().size(), Vector2(360, 140));
  EXPECT_EQ(child.OffsetMin(), Vector2(10, 20));
  EXPECT_EQ(child.OffsetMax(), Vector2(-30, -40));
  // The anchors still span the parent's 400, so a width of 100 takes a size delta of 100 - 400 =
  // -300, not 100.
  child.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
  EXPECT_FLOAT_EQ(child.GetRect().width, 100);
}

TEST_F(RectTransformTest, ParentResizeMovesAnchoredChildrenAndKeepsTheirAnchoredPosition) {
  GameObject& parentGo = GameObject::Create("Parent");
  RectTransform& parent = parentGo.ReplaceTransform<RectTransform>();
  parent.SetSizeDelta({400, 200});
  RectTransform& child = MakeRect(parent, "Child", {0, 0}, {20, 20});
  child.SetAnchorMin({1, 0});
  child.SetAnchorMax({1, 0});
  child.SetAnchoredPosition({-10, 10});
  // The parent's lower-right corner is at (200, -100), and the anchored offset (-10, 10) gives
  // (190, -90). At a width of 600 the corner moves to x 300 and the child to 290.
  EXPECT_EQ(Vector2(child.Position()), Vector2(190, -90));
  parent.SetSizeDelta({600, 200});
  EXPECT_EQ(Vector2(child.Position()), Vector2(290, -90));
  EXPECT_EQ(child.AnchoredPosition(), Vector2(-10, 10));
}

TEST_F(RectTransformTest, MovingThroughTheTransformUpdatesTheAnchoredPosition) {
  GameObject& parentGo = GameObject::Create("Parent");
  RectTransform& parent = parentGo.ReplaceTransform<RectTransform>();
  parent.SetSizeDelta({400, 200});
  RectTransform& child = MakeRect(parent, "Child", {0, 0}, {20, 20});
  child.SetAnchorMin({0, 0});
  child.SetAnchorMax({0, 0});
  child.SetPosition({0, 0, 0});  // parent centre, i.e. 200, 100 from the lower-left anchor
  EXPECT_EQ(child.AnchoredPosition(), Vector2(200, 100));
  parent.SetSizeDelta({200, 200});  // the lower-left corner moves right by 100
  // The anchored position found above is kept through the resize: the new corner (-100, -100) plus
  // (200, 100) is (100, 0).
  EXPECT_EQ(Vector2(child.Position()), Vector2(100, 0));
}

TEST_F(RectTransformTest, OverlayCanvasScalesToTheReferenceResolution) {
  struct ScalerCase {
    Vector2 screen;
    float match;
    float scale;
  };
  // Match 0 takes the width ratio to 1080 and match 1 the height ratio to 1920, so 2400 high gives
  // 1.25. Between them the blend is geometric: ratios 2 and 1 at 0.5 give sqrt(2), where a plain
  // average would give 1.5.
  const ScalerCase cases[] = {
      {{1080, 1920}, 0, 1}, {{540, 960}, 0, 0.5f},    {{540, 960}, 1, 0.5f},
      {{1080, 2400}, 0, 1}, {{1080, 2400}, 1, 1.25f}, {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
  };
  Canvas& canvas = MakeCanvas("Canvas");
  auto& scaler = canvas.GetGameObject().AddComponent<CanvasScaler>();
  for (const ScalerCase& c : cases) {
    // The screen size is shared state outside the canvas. The fixture sets it again on
    // construction and destruction, so the last case does not leak into the next test.
    Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    scaler.matchWidthOrHeight = c.match;
    UISystem::Of(*engine).UpdateLayout();
    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    const Rect r = canvas.GetRectTransform().GetRect();
    // The canvas rect is in canvas units, and times the scale it must give pixels back: 1080x2400
    // at 1.25 is a rect of 864x1920.
    EXPECT_NEAR(r.width * c.scale, c.screen.x, 1e-2f);
    EXPECT_NEAR(r.height * c.scale, c.screen.y, 1e-2f);
    // A full-stretch child's corners are the screen's corners in pixels.
    Vector3 corners[4];
    canvas.GetRectTransform().GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 0, 1e-2f);
    EXPECT_NEAR(corners[2].y, c.screen.y, 1e-2f);
  }
}

}  // namespace
}  // namespace hr
