/*
 * Computes sizes and positions for a group's active rect children and writes them through Place,
 * and fits a rectangle's height to its content. Each SetLayout gathers the children, measures the
 * room inside the padding, and walks along the main axis or through grid cells. Positions are
 * worked out from the top-left with y growing downwards; Place converts them to anchored
 * positions. PreferredHeight answers from the same child list without moving anything, and
 * ContentSizeFitter uses it to set the height.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace hr {

void LayoutGroup::Awake() { GetGameObject().ReplaceTransform<RectTransform>(); }

RectTransform& LayoutGroup::Self() const { return GetGameObject().ReplaceTransform<RectTransform>(); }

// Returns the group's own buffer, so a second call on the same group refills the list an earlier
// caller still holds. Only the child's own active flag is checked, and IsRect must pass before the
// cast.
std::vector<RectTransform*>& LayoutGroup::LayoutChildren() const {
  children_.clear();
  for (Transform* c : GetTransform().Children())
    if (c->IsRect() && c->GetGameObject().ActiveSelf()) children_.push_back(static_cast<RectTransform*>(c));
  return children_;
}

Vector2 LayoutGroup::AlignmentFraction() const {
  // The enum runs row by row, three to a row, so its order matters: MiddleRight is 5, giving x = 2
  // * 0.5 = 1 and y = 1 * 0.5 = 0.5.
  const int i = static_cast<int>(childAlignment);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};  // x: 0 left; y: 0 upper
}

// Each RectTransform setter signals a layout change and lays out the subtree again, so values that
// already match are not written.
void LayoutGroup::Place(RectTransform& child, float x, float y, Vector2 size) {
  const Vector2 pivot = child.Pivot();
  if (child.AnchorMin() != Vector2(0, 1)) child.SetAnchorMin({0, 1});
  if (child.AnchorMax() != Vector2(0, 1)) child.SetAnchorMax({0, 1});
  if (child.SizeDelta() != size) child.SetSizeDelta(size);
  // Converts a top-left corner with y down into a pivot position with y up. For x 10, y 20, size
  // 100 by 40 and a centred pivot, this gives (60, -40).
  const Vector2 pos{x + size.x * pivot.x, -y - size.y * (1 - pivot.y)};
  if (child.AnchoredPosition() != pos) child.SetAnchoredPosition(pos);
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
  std::vector<RectTransform*>& children = LayoutChildren();
  if (children.empty()) return;
  // Reverses the group's buffer in place; the hierarchy order is untouched, and the next
  // LayoutChildren call refills the list.
  if (reverseArrangement) std::reverse(children.begin(), children.end());
  const Rect r = Self().GetRect();
  const Vector2 inner{r.width - padding.left - padding.right, r.height - padding.top - padding.bottom};
  // Indexes into Vector2, so one routine serves both directions: 0 is x, 1 is y.
  const int main = vertical_ ? 1 : 0, cross = 1 - main;
  const bool controlMain = vertical_ ? childControlHeight : childControlWidth;
  const bool controlCross = vertical_ ? childControlWidth : childControlHeight;
  const bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
  const bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;
  const float n = static_cast<float>(children.size());
  // Equal share of the main axis after the gaps: 320 wide with three children and spacing 10 gives
  // (320 - 20) / 3 = 100. It stops at zero when the gaps alone exceed the room.
  const float share = std::max(0.0f, (inner[main] - spacing * (n - 1)) / n);

  std::vector<Vector2>& sizes = sizes_;
  sizes.clear();
  float total = 0;
  for (RectTransform* c : children) {
    Vector2 s = c->GetRect().size();
    // A child is resized only when its axis is both controlled and expanded; otherwise it keeps
    // its present size.
    if (controlMain && expandMain) s[main] = share;
    if (controlCross && expandCross) s[cross] = inner[cross];
    sizes.push_back(s);
    total += s[main];
  }
  total += spacing * (n - 1);
  // Without forced sizes, the spare room is shared out as gaps when expanding, else aligned.
  float gap = spacing;
  const Vector2 align = AlignmentFraction();
  float lead = 0;
  // Three children of 100 with spacing 10 take 320; in a room of 400 the gap becomes 10 + 80 / 2 =
  // 50. A single child has no gap to widen, so it is aligned instead, which also avoids dividing
  // by zero.
  if (!controlMain && expandMain && children.size() > 1 && total < inner[main]) {
    gap = spacing + (inner[main] - total) / (n - 1);
  } else {
    // Children that overflow leave no spare room, so they start at the leading padding whatever
    // the alignment.
    lead = std::max(0.0f, inner[main] - total) * (vertical_ ? align.y : align.x);
  }
  float along = lead;
  for (size_t i = 0; i < children.size(); ++i) {
    const Vector2 s = sizes[i];
    const float crossFree = std::max(0.0f, inner[cross] - s[cross]);
    const float crossPos = crossFree * (vertical_ ? align.x : align.y);
    const float x = padding.left + (vertical_ ? crossPos : along);
    const float y = padding.top + (vertical_ ? along : crossPos);
    Place(*children[i], x, y, s);
    along += s[main] + gap;
  }
}

// Expects n of at least 1, which both callers ensure: a flexible grid caps its count at n, and
// zero would then be a divisor.
std::pair<int, int> GridLayoutGroup::Cells(int n) const {
  const Rect r = Self().GetRect();
  const float innerW = r.width - padding.left - padding.right;
  const float innerH = r.height - padding.top - padding.bottom;
  int cols = 1, rows = 1;
  if (constraint != Constraint::Flexible && constraintCount < 1) {
    Log::Errorf("GridLayoutGroup on {}: constraintCount {} must be at least 1; using 1", DebugPath(), constraintCount);
  }
  const int count = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    cols = count;
    // Integer division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
    rows = (n + cols - 1) / cols;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = count;
    cols = (n + rows - 1) / rows;
  } else {
    const float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
    if (startAxis == Axis::Horizontal) {
      // The last column needs no spacing after it, so one spacing is added to the room: width 320,
      // cells of 100 and spacing 10 give 330 / 110 = 3. The small term keeps rounding from losing
      // a column that just fits.
      cols = stepX > 0 ? std::max(1, static_cast<int>(std::floor((innerW + spacing.x + 0.001f) / stepX))) : 1;
      // Columns beyond the child count would widen the block that SetLayout aligns. Fixed counts
      // are not capped this way.
      cols = std::min(cols, n);
      rows = (n + cols - 1) / cols;
    } else {
      rows = stepY > 0 ? std::max(1, static_cast<int>(std::floor((innerH + spacing.y + 0.001f) / stepY))) : 1;
      rows = std::min(rows, n);
      cols = (n + rows - 1) / rows;
    }
  }
  return {cols, rows};
}

float GridLayoutGroup::PreferredHeight() const {
  const int n = static_cast<int>(LayoutChildren().size());
  const float rows = n == 0 ? 0.0f : static_cast<float>(Cells(n).second);
  // Three rows of 50 with spacing 10 and padding 5 above and below need 10 + 150 + 20 = 180. An
  // empty grid needs just its padding.
  return padding.top + padding.bottom + rows * cellSize.y + std::max(0.0f, rows - 1) * spacing.y;
}

float HorizontalOrVerticalLayoutGroup::PreferredHeight() const {
  const std::vector<RectTransform*>& children = LayoutChildren();
  float h = 0;
  // A column adds up its children's heights, while a row needs only the tallest.
  for (const RectTransform* c : children) h = vertical_ ? h + c->GetRect().height : std::max(h, c->GetRect().height);
  if (vertical_ && children.size() > 1) h += spacing * static_cast<float>(children.size() - 1);
  return padding.top + padding.bottom + h;
}

void GridLayoutGroup::SetLayout() {
  const std::vector<RectTransform*>& children = LayoutChildren();
  if (children.empty()) return;
  const Rect r = Self().GetRect();
  const int n = static_cast<int>(children.size());
  const float innerW = r.width - padding.left - padding.right;
  const float innerH = r.height - padding.top - padding.bottom;
  const auto [cols, rows] = Cells(n);
  const float colsF = static_cast<float>(cols), rowsF = static_cast<float>(rows);
  // The whole grid is aligned as one block, so a partly filled last row keeps to the same columns
  // as the others.
  const Vector2 block{colsF * cellSize.x + (colsF - 1) * spacing.x, rowsF * cellSize.y + (rowsF - 1) * spacing.y};
  const Vector2 align = AlignmentFraction();
  const float x0 = padding.left + std::max(0.0f, innerW - block.x) * align.x;
  const float y0 = padding.top + std::max(0.0f, innerH - block.y) * align.y;
  for (int i = 0; i < n; ++i) {
    int col = 0, row = 0;
    // With three columns, child 5 lands in column 2, row 1; filling downwards with three rows puts
    // it in row 2, column 1.
    if (startAxis == Axis::Horizontal) {
      col = i % cols;
      row = i / cols;
    } else {
      row = i % rows;
      col = i / rows;
    }
    Place(*children[static_cast<size_t>(i)], x0 + static_cast<float>(col) * (cellSize.x + spacing.x),
          y0 + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize);
  }
}

void ContentSizeFitter::Fit() {
  if (verticalFit != FitMode::PreferredSize) return;
  float h = 0;
  if (const LayoutGroup* group = GetGameObject().GetComponent<LayoutGroup>()) {
    // A disabled group leaves the height alone; the text is not consulted in its place.
    if (!group->IsActiveAndEnabled()) return;
    h = group->PreferredHeight();
  } else if (Text* text = GetGameObject().GetComponent<Text>()) {
    // A text's lines at its present width (a wrapped log line grows to show all of it).
    h = text->Layout().size.y;
  } else {
    return;
  }
  auto& rt = GetGameObject().ReplaceTransform<RectTransform>();
  // The tolerance keeps rounding differences from triggering another layout change.
  if (std::abs(rt.GetRect().height - h) > 1e-3f) rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
}

}  // namespace hr
