// Layout groups place their active rect children: in a row, in a column, or in a grid of cells.
// The UI system applies them in every layout pass it runs (after a change), parents before children.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace hr {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Behaviour {
 public:
  enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };

  RectOffset padding;
  Alignment childAlignment = Alignment::UpperLeft;

  // Places the children now.
  virtual void SetLayout() = 0;
  // The height the children need at the group's present width (padding included).
  virtual float PreferredHeight() const = 0;

  void Awake() override;
  // A group switched on or off moves its children.
  void OnEnable() override { Transform::LayoutChanged(); }
  void OnDisable() override { Transform::LayoutChanged(); }

 protected:
  // The active rect children, in order. Filled into storage the group keeps, since layouts run
  // every frame: valid until the next call.
  std::vector<RectTransform*>& LayoutChildren() const;
  RectTransform& Self() const;
  // Puts a child's top-left corner at (x, y) from the group's top-left, with the given size.
  static void Place(RectTransform& child, float x, float y, Vector2 size);
  Vector2 AlignmentFraction() const;

  mutable std::vector<RectTransform*> children_;
  std::vector<Vector2> sizes_;
};

// A row (horizontal) or a column (vertical).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool reverseArrangement = false;

  void SetLayout() override;
  float PreferredHeight() const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void SetLayout() override;
  float PreferredHeight() const override;

 private:
  // Columns and rows for n children in the group's present rectangle.
  std::pair<int, int> Cells(int n) const;
};

// Sets its rectangle's height to what the layout group on the same object needs (a list that grows
// with its rows, inside a scroll view), or, without a group, to the lines of its text. Fitters deeper in the tree are
// fitted first, so a column of panels that fit their own contents fits them all in one layout pass.
class ContentSizeFitter : public Behaviour {
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  FitMode verticalFit = FitMode::PreferredSize;

  void Fit();
  void OnEnable() override { Transform::LayoutChanged(); }
  void OnDisable() override { Transform::LayoutChanged(); }
};

}  // namespace hr
