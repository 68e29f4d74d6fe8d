/*
 * Checks how layout groups and size fitters place and size their children. The tests build a group
 * under a canvas, run a layout and compare child positions measured from the group's top left
 * corner, y downwards. Most of them call UpdateLayout themselves after a change, while the last
 * one only steps frames and expects the engine to notice. Groups pass sizes down to their children
 * and fitters pass content sizes up, so nested cases depend on the inner ones being measured
 * first.
 */
#include "engine/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace hr {
namespace {

class LayoutGroupTest : public test::UiTest {
 protected:
  // Top-left corner of a child relative to the group's top-left, y down.
  static Vector2 TopLeft(RectTransform& group, RectTransform& child) {
    // Corners start at the bottom left and go clockwise, so index 1 is the top left. The y
    // difference is taken the other way round to make downwards positive.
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
  // Padding is given as left, right, top, bottom.
  grid.padding = {5, 5, 7, 7};
  std::vector<RectTransform*> cells;
  // The cells start at 1 by 1, so the size checked below can only come from the grid.
  for (int i = 0; i < 5; ++i) cells.push_back(&MakeRect(group, "Cell", {0, 0}, {1, 1}));
  UISystem::Of(*engine).UpdateLayout();
  // (350 - 10 + 10) / 110 = 3 columns.
  const Vector2 expected[] = {{5, 7}, {115, 7}, {225, 7}, {5, 77}, {115, 77}};
  // Columns start at 5 plus 110 for each cell before them, and the second row starts at 7 + 50 +
  // 20 = 77.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(cells[static_cast<size_t>(i)]->GetRect().size(), Vector2(100, 50)) << i;
    const Vector2 tl = TopLeft(group, *cells[static_cast<size_t>(i)]);
    EXPECT_NEAR(tl.x, expected[i].x, 1e-3f) << i;
    EXPECT_NEAR(tl.y, expected[i].y, 1e-3f) << i;
  }
  // With two columns the third cell opens the second row at 77 and the fifth opens the third row
  // at 77 + 70 = 147.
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
  // A hidden child takes neither a share nor a gap: two children get (320 - 10) / 2 = 155 each,
  // where three would get (320 - 20) / 3 = 100.
  hidden.GetGameObject().SetActive(false);
  UISystem::Of(*engine).UpdateLayout();
  EXPECT_EQ(a.GetRect().size(), Vector2(155, 100));
  // B follows A's 155 and the gap of 10.
  EXPECT_NEAR(TopLeft(group, b).x, 165, 1e-3f);

  row.childControlWidth = row.childControlHeight = false;
  row.childForceExpandWidth = false;
  row.childAlignment = LayoutGroup::Alignment::MiddleRight;
  // The first layout wrote 155 by 100 into both children. The group no longer controls their size,
  // so it would keep that unless it is put back here.
  a.SetSizeDelta({40, 40});
  b.SetSizeDelta({40, 40});
  UISystem::Of(*engine).UpdateLayout();
  // Two widths of 40 and the gap make 90, pushed against the right edge. Vertically the spare 60
  // is halved, which gives 30.
  EXPECT_NEAR(TopLeft(group, a).x, 320 - 90, 1e-3f);
  EXPECT_NEAR(TopLeft(group, a).y, 30, 1e-3f);
}

TEST_F(LayoutGroupTest, VerticalColumnStacksDownwardsWithPadding) {
  Canvas& canvas = MakeCanvas("Canvas");
  RectTransform& group = MakeRect(canvas.GetTransform(), "Column", {0, 0}, {200, 500});
  auto& column = group.GetGameObject().AddComponent<VerticalLayoutGroup>();
  column.spacing = 5;
  column.padding = {10, 10, 20, 0};
  // Without expansion the rows keep their heights and stack from the top padding: A at 20, B at 20
  // + 40 + 5 = 65. The space left below stays empty.
  column.childForceExpandHeight = false;
  column.childControlWidth = true;
  column.childAlignment = LayoutGroup::Alignment::UpperCenter;
  RectTransform& a = MakeRect(group, "A", {0, 0}, {50, 40});
  RectTransform& b = MakeRect(group, "B", {0, 0}, {50, 60});
  UISystem::Of(*engine).UpdateLayout();
  EXPECT_NEAR(TopLeft(group, a).y, 20, 1e-3f);
  EXPECT_NEAR(TopLeft(group, b).y, 65, 1e-3f);
  // The controlled width is the column's 200 less 10 of padding on each side.
  EXPECT_EQ(b.GetRect().size(), Vector2(180, 60));  // width controlled, height kept
  EXPECT_NEAR(TopLeft(group, b).x, 10, 1e-3f);
}

// A column of panels, each fitting a grid of cells, fits them all in one pass: inner fitters are
// measured first, hidden rows take no room, and a removed row shrinks the column again.
TEST_F(LayoutGroupTest, FittersGrowAColumnWithItsNestedGrids) {
  Canvas& canvas = MakeCanvas("Canvas");
  // The list starts 10 high, far too low for its rows, so its final height must come from the
  // fitter.
  RectTransform& list = MakeRect(canvas.GetTransform(), "List", {0, 0}, {230, 10});
  auto& column = list.GetGameObject().AddComponent<VerticalLayoutGroup>();
  column.spacing = 4;
  column.padding = {0, 0, 3, 3};
  column.childForceExpandHeight = false;
  list.GetGameObject().AddComponent<ContentSizeFitter>();
  std::vector<RectTransform*> panels;
  // Different cell counts give the panels different heights, so a list that measured one panel and
  // reused the result would fail.
  for (int cellCount : {3, 5}) {
    RectTransform& panel = MakeRect(list, "Panel", {0, 0}, {230, 1});
    auto& grid = panel.GetGameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 6};
    panel.GetGameObject().AddComponent<ContentSizeFitter>();
    for (int i = 0; i < cellCount; ++i) MakeRect(panel, "Cell", {0, 0}, {1, 1});
    panels.push_back(&panel);
  }
  // At 500 high this row could not go unnoticed if it were counted.
  MakeRect(list, "Hidden", {0, 0}, {230, 500}).GetGameObject().SetActive(false);
  UISystem::Of(*engine).UpdateLayout();
  // Two columns of 100 fit in 230: 3 cells are 2 rows (106), 5 cells 3 rows (162).
  EXPECT_NEAR(panels[0]->GetRect().height, 106, 1e-3f);
  EXPECT_NEAR(panels[1]->GetRect().height, 162, 1e-3f);
  // Padding above and below, two panels and a single gap add up to 278; the hidden row adds no
  // second gap.
  EXPECT_NEAR(list.GetRect().height, 3 + 106 + 4 + 162 + 3, 1e-3f);
  EXPECT_NEAR(TopLeft(list, *panels[1]).y, 3 + 106 + 4, 1e-3f);

  // The panel's gap goes with it, leaving 112.
  panels[1]->GetGameObject().SetActive(false);
  UISystem::Of(*engine).UpdateLayout();
  EXPECT_NEAR(list.GetRect().height, 3 + 106 + 3, 1e-3f);
  // Fitting is switched off before the panel returns. The content then needs 278 again, but the
  // list must stay at 112.
  list.GetGameObject().GetComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::Unconstrained;
  panels[1]->GetGameObject().SetActive(true);
  UISystem::Of(*engine).UpdateLayout();
  EXPECT_NEAR(list.GetRect().height, 3 + 106 + 3, 1e-3f) << "an unconstrained fitter leaves the height alone";
}

TEST_F(LayoutGroupTest, AFittedTextTakesTheHeightOfItsWrappedLines) {
  Canvas& canvas = MakeCanvas("Canvas");
  RectTransform& rt = MakeRect(canvas.GetTransform(), "Line", {0, 0}, {120, 5});
  auto& text = rt.GetGameObject().AddComponent<Text>();
  text.SetFontSize(20);
  text.SetWordWrapping(true);
  text.SetOverflow(TextSettings::Overflow::Overflow);
  text.SetText("one");
  rt.GetGameObject().AddComponent<ContentSizeFitter>();
  UISystem::Of(*engine).UpdateLayout();
  // One line serves as the measure, so the test does not depend on the font's exact height.
  const float oneLine = rt.GetRect().height;
  EXPECT_GT(oneLine, 15);
  text.SetText("one two three four five six seven eight");
  UISystem::Of(*engine).UpdateLayout();
  // At 120 wide the eight words need at least three lines, hence more than two and a half times
  // the height.
  EXPECT_GT(rt.GetRect().height, 2.5f * oneLine);
}

// The frame lays out only after a change; every kind of change that moves a column's rows is
// seen by the following frames without anyone asking for a layout.
TEST_F(LayoutGroupTest, TheFramesLayOutAfterEveryKindOfChange) {
  // Pointers into the objects of one case, filled anew each time. After the change only the list,
  // B and the line are read, because a change may have destroyed A.
  struct Rows {
    RectTransform *list, *a, *b, *hidden, *line;
    Text* text;
    VerticalLayoutGroup* column;
  };
  const struct {
    const char* name;
    std::function<void(Rows&)> change;
    float bTop;              // the second row's top, from the list's top
    bool lineGrows = false;  // the fitted text's box
  } cases[] = {
      {"nothing changed", [](Rows&) {}, 40},
      {"a row grows",
       [](Rows& r) {
         // B starts where A ends, so 30 more for A moves B from 40 to 70.
         r.a->SetSizeDelta({100, 70});
       },
       70},
      {"a hidden row shows", [](Rows& r) { r.hidden->GetGameObject().SetActive(true); }, 40 + 25},
      {"rows change places", [](Rows& r) { r.b->SetAsFirstSibling(); }, 0},
      {"a row goes", [](Rows& r) { Destroy(r.a->GetGameObject()); }, 0},
      {"a fitted text gets longer",
       [](Rows& r) { r.text->SetText("one two three four five six seven eight nine ten eleven twelve"); }, 40, true},
      {"the group is switched back on",
       [this](Rows& r) {
         // Frames run between the steps so that the move is over and done with while the group is
         // off. Switching the group on is then the only change left to cause a layout.
         r.column->SetEnabled(false);
         Step(2);
         r.b->SetAnchoredPosition({0, 500});  // left where it is while the group is off
         Step(2);
         r.column->SetEnabled(true);
       },
       40},
  };
  for (const auto& c : cases) {
    Canvas& canvas = MakeCanvas("Canvas");
    Rows r{};
    r.list = &MakeRect(canvas.GetTransform(), "List", {0, 0}, {300, 400});
    r.column = &r.list->GetGameObject().AddComponent<VerticalLayoutGroup>();
    r.column->childForceExpandHeight = false;
    // Created first, so that showing it pushes A and B down by its 25.
    r.hidden = &MakeRect(*r.list, "Hidden", {0, 0}, {100, 25});
    r.hidden->GetGameObject().SetActive(false);
    r.a = &MakeRect(*r.list, "A", {0, 0}, {100, 40});
    r.b = &MakeRect(*r.list, "B", {0, 0}, {100, 30});
    r.line = &MakeRect(*r.list, "Line", {0, 0}, {120, 5});
    r.text = &r.line->GetGameObject().AddComponent<Text>();
    r.text->SetFontSize(20);
    r.text->SetWordWrapping(true);
    r.text->SetOverflow(TextSettings::Overflow::Overflow);
    r.text->SetText("one");
    r.line->GetGameObject().AddComponent<ContentSizeFitter>();
    Step(2);
    // Every case must start from the same place, otherwise the final position would prove nothing
    // about the change.
    ASSERT_NEAR(TopLeft(*r.list, *r.b).y, 40, 1e-3f) << c.name;
    const float lineHeight = r.line->GetRect().height;
    c.change(r);
    Step(2);
    EXPECT_NEAR(TopLeft(*r.list, *r.b).y, c.bTop, 1e-3f) << c.name;
    if (c.lineGrows)
      EXPECT_GT(r.line->GetRect().height, 2.5f * lineHeight) << c.name;
    else
      EXPECT_EQ(r.line->GetRect().height, lineHeight) << c.name;
    // Removed at once, so that no canvas of this case is left when the next one is built.
    DestroyImmediate(&canvas.GetGameObject());
  }
}

}  // namespace
}  // namespace hr
