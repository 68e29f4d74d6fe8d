/*
 * Checks where the grid, horizontal and vertical layout groups put their children and what sizes
 * they give them. A test builds a canvas, a group rectangle and its children, sets fields on the
 * group, then calls UpdateLayout, which has to run before sizes and positions are read. Where a
 * test changes fields halfway, a second UpdateLayout applies them. Positions are measured from
 * world corners, so the checks do not depend on the anchors or pivots the children end up with.
 */
#include "engine/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestUtil.h"

namespace hr {
namespace {

class LayoutGroupTest : public test::UiTest {
 protected:
  // Top-left corner of a child relative to the group's top-left, y down.
  static Vector2 TopLeft(RectTransform& group, RectTransform& child) {
    // Index 1 is the upper-left corner. World y grows upwards, so group minus child turns the y
    // distance into a positive number downwards.
    Vector3 g[4], c[4];
    group.GetWorldCorners(g);
    child.GetWorldCorners(c);
    return {c[1].x - g[1].x, g[1].y - c[1].y};
  }
};

TEST_F(LayoutGroupTest, GridPlacesCellsRowByRow) {
  Canvas& canvas = MakeCanvas("Canvas");
  RectTransform& group = MakeRect(canvas.GetTransform(), "Grid", {0, 0}, {350, 400});
  auto& grid = group.GetGameObject().AddComponent<GridLayoutGroup>();
  grid.cellSize = {100, 50};
  grid.spacing = {10, 20};
  grid.padding = {5, 5, 7, 7};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(&MakeRect(group, "Cell", {0, 0}, {1, 1}));
  UISystem::Of(*engine).UpdateLayout();
  // (350 - 10 + 10) / 110 = 3 columns.
  const Vector2 expected[] = {{5, 7}, {115, 7}, {225, 7}, {5, 77}, {115, 77}};
  // The 1x1 cells take the grid's cell size. The step is 100 + 10 across and 50 + 20 down, so cell
  // 4 (row 1, column 1) starts at 5 + 110 = 115, 7 + 70 = 77.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(cells[static_cast<size_t>(i)]->GetRect().size(), Vector2(100, 50)) << i;
    const Vector2 tl = TopLeft(group, *cells[static_cast<size_t>(i)]);
    EXPECT_NEAR(tl.x, expected[i].x, 1e-3f) << i;
    EXPECT_NEAR(tl.y, expected[i].y, 1e-3f) << i;
  }
  // With two columns, cell 2 opens row 1 at 7 + 70 = 77 and cell 4 opens row 2 at 7 + 2 * 70 =
  // 147.
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 2;
  UISystem::Of(*engine).UpdateLayout();
  EXPECT_NEAR(TopLeft(group, *cells[2]).y, 77, 1e-3f);
  EXPECT_NEAR(TopLeft(group, *cells[4]).y, 147, 1e-3f);
}

TEST_F(LayoutGroupTest, HorizontalRowSharesWidthOrAlignsFixedChildren) {
  Canvas& canvas = MakeCanvas("Canvas");
  RectTransform& group = MakeRect(canvas.GetTransform(), "Row", {0, 0}, {320, 100});
  auto& row = group.GetGameObject().AddComponent<HorizontalLayoutGroup>();
  row.spacing = 10;
  row.childControlWidth = row.childControlHeight = true;
  RectTransform& a = MakeRect(group, "A", {0, 0}, {40, 40});
  RectTransform& b = MakeRect(group, "B", {0, 0}, {40, 40});
  RectTransform& hidden = MakeRect(group, "Hidden", {0, 0}, {40, 40});
  // An inactive child takes neither a share nor a gap: (320 - 10) / 2 = 155 each, and B starts at
  // 155 + 10 = 165. Counted in, it would leave only 100 each.
  hidden.GetGameObject().SetActive(false);
  UISystem::Of(*engine).UpdateLayout();
  EXPECT_EQ(a.GetRect().size(), Vector2(155, 100));
  EXPECT_NEAR(TopLeft(group, b).x, 165, 1e-3f);

  row.childControlWidth = row.childControlHeight = false;
  row.childForceExpandWidth = false;
  row.childAlignment = LayoutGroup::Alignment::MiddleRight;
  // The pass above resized both children to 155x100, so their own size is restored before the
  // group stops controlling it. The row is then 40 + 10 + 40 = 90 wide against the right edge, and
  // (100 - 40) / 2 = 30 from the top.
  a.SetSizeDelta({40, 40});
  b.SetSizeDelta({40, 40});
  UISystem::Of(*engine).UpdateLayout();
  EXPECT_NEAR(TopLeft(group, a).x, 320 - 90, 1e-3f);
  EXPECT_NEAR(TopLeft(group, a).y, 30, 1e-3f);
}

TEST_F(LayoutGroupTest, VerticalColumnStacksDownwardsWithPadding) {
  Canvas& canvas = MakeCanvas("Canvas");
  RectTransform& group = MakeRect(canvas.GetTransform(), "Column", {0, 0}, {200, 500});
  auto& column = group.GetGameObject().AddComponent<VerticalLayoutGroup>();
  column.spacing = 5;
  column.padding = {10, 10, 20, 0};
  column.childForceExpandHeight = false;
  column.childControlWidth = true;
  column.childAlignment = LayoutGroup::Alignment::UpperCenter;
  RectTransform& a = MakeRect(group, "A", {0, 0}, {50, 40});
  RectTransform& b = MakeRect(group, "B", {0, 0}, {50, 60});
  UISystem::Of(*engine).UpdateLayout();
  // A starts below the top padding of 20; B follows at 20 + 40 + 5 = 65. The controlled width is
  // 200 - 10 - 10 = 180.
  EXPECT_NEAR(TopLeft(group, a).y, 20, 1e-3f);
  EXPECT_NEAR(TopLeft(group, b).y, 65, 1e-3f);
  EXPECT_EQ(b.GetRect().size(), Vector2(180, 60));  // width controlled, height kept
  EXPECT_NEAR(TopLeft(group, b).x, 10, 1e-3f);
}

}  // namespace
}  // namespace hr
