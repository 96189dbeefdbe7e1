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
  const char* Kind() const override { return "GridLayout"; }

  Vector2 cellSize() const { return cellSize_; }
  void SetCellSize(Vector2 size);
  Vector2 spacing() const { return spacing_; }
  void SetSpacing(Vector2 s);
  const Padding& padding() const { return padding_; }
  void SetPadding(const Padding& p);
  GridCorner startCorner() const { return startCorner_; }
  void SetStartCorner(GridCorner c);
  GridAxis startAxis() const { return startAxis_; }
  void SetStartAxis(GridAxis a);
  // Where the grid sits in the padded rectangle when smaller than it.
  TextAnchor childAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor a);
  GridConstraint constraint() const { return constraint_; }
  void SetConstraint(GridConstraint c);
  int constraintCount() const { return constraintCount_; }
  void SetConstraintCount(int n);

  bool dirty() const { return dirty_; }
  void SetDirty() { dirty_ = true; }
  // Places the children now; the layout pass calls it every frame.
  void Arrange();

  bool CloneTo(Object& target) const override;

 private:
  Vector2 cellSize_{100, 100}, spacing_{0, 0};
  Padding padding_;
  GridCorner startCorner_ = GridCorner::UpperLeft;
  GridAxis startAxis_ = GridAxis::Horizontal;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  GridConstraint constraint_ = GridConstraint::Flexible;
  int constraintCount_ = 2;
  bool dirty_ = true;
};

}  // namespace arbook
