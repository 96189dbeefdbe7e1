#pragma once
// GridLayout: places the active children of its object in a grid of equal cells during the
// layout pass. Cells fill rows from the start corner (or columns, with a vertical start axis);
// the grid as a whole sits inside the padding by childAlignment. Each placed child is
// anchored at the top-left corner of the grid's rectangle and sized to the cell.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/text_anchor.h"

namespace arbook {

class RectTransform;

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

struct Padding {
  int left = 0, right = 0, top = 0, bottom = 0;
  friend bool operator==(const Padding&, const Padding&) = default;
};

class GridLayout : public Component {
 public:
  // What a copy takes over.
  struct Settings {
    Vector2 cellSize{100, 100}, spacing{0, 0};
    Padding padding;
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;
    friend bool operator==(const Settings&, const Settings&) = default;
  };

  const char* Kind() const override { return "GridLayout"; }
  const Settings& settings() const { return settings_; }

  Vector2 cellSize() const { return settings_.cellSize; }
  void SetCellSize(Vector2 size);
  Vector2 spacing() const { return settings_.spacing; }
  void SetSpacing(Vector2 s);
  const Padding& padding() const { return settings_.padding; }
  void SetPadding(const Padding& p);
  GridCorner startCorner() const { return settings_.startCorner; }
  void SetStartCorner(GridCorner c);
  GridAxis startAxis() const { return settings_.startAxis; }
  void SetStartAxis(GridAxis a);
  // Where the grid sits in the padded rectangle when smaller than it.
  TextAnchor childAlignment() const { return settings_.childAlignment; }
  void SetChildAlignment(TextAnchor a);
  GridConstraint constraint() const { return settings_.constraint; }
  void SetConstraint(GridConstraint c);
  int constraintCount() const { return settings_.constraintCount; }
  void SetConstraintCount(int n);

  bool dirty() const { return dirty_; }
  void SetDirty() { dirty_ = true; }
  // Places the children now; the layout pass calls it every frame.
  void Arrange();

  bool CloneTo(Object& target) const override;

 private:
  Settings settings_;
  bool dirty_ = true;
};

}  // namespace arbook
