/*
 * Turns the cell settings and the object's own rectangle into a size and a position for each
 * active child with a RectTransform. Arrange settles the column and row counts, measures the block
 * of cells, aligns it inside the padding and then writes each child's place. The setters only mark
 * the grid dirty on a real change; Arrange clears that flag but does its work whether or not it
 * was set.
 */
#include "platform/ui/grid_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace arbook {

void GridLayout::SetCellSize(Vector2 size) {
  if (settings_.cellSize == size) return;
  settings_.cellSize = size;
  dirty_ = true;
}

void GridLayout::SetSpacing(Vector2 s) {
  if (settings_.spacing == s) return;
  settings_.spacing = s;
  dirty_ = true;
}

void GridLayout::SetPadding(const Padding& p) {
  if (settings_.padding == p) return;
  settings_.padding = p;
  dirty_ = true;
}

void GridLayout::SetStartCorner(GridCorner c) {
  if (settings_.startCorner == c) return;
  settings_.startCorner = c;
  dirty_ = true;
}

void GridLayout::SetStartAxis(GridAxis a) {
  if (settings_.startAxis == a) return;
  settings_.startAxis = a;
  dirty_ = true;
}

void GridLayout::SetChildAlignment(TextAnchor a) {
  if (settings_.childAlignment == a) return;
  settings_.childAlignment = a;
  dirty_ = true;
}

void GridLayout::SetConstraint(GridConstraint c) {
  if (settings_.constraint == c) return;
  settings_.constraint = c;
  dirty_ = true;
}

void GridLayout::SetConstraintCount(int n) {
  // Arrange divides by this count, so it must not fall below 1.
  n = std::max(1, n);
  if (settings_.constraintCount == n) return;
  settings_.constraintCount = n;
  dirty_ = true;
}

void GridLayout::Arrange() {
  dirty_ = false;
  Object* self = object();
  RectTransform* own = self ? RectTransformOf(self) : nullptr;
  if (!own) return;
  std::vector<RectTransform*> cells;
  // Skipped children take up no cell; the ones after them close the gap.
  for (auto& ch : self->children())
    if (ch->activeSelf() && !ch->pendingDestroy())
      if (RectTransform* rt = RectTransformOf(ch.get())) cells.push_back(rt);
  const int n = static_cast<int>(cells.size());
  if (n == 0) return;

  const Settings& s = settings_;
  const Rect area = own->rect();
  const float padH = static_cast<float>(s.padding.left + s.padding.right);
  const float padV = static_cast<float>(s.padding.top + s.padding.bottom);
  // Cells need one gap fewer than their number, so a gap is added to the length first: length 320,
  // cell 100 and gap 10 give 330 / 110 = 3. The 0.001 keeps a rounding error from losing a cell
  // that just fits.
  auto fitting = [](float length, float cell, float gap) {
    // Cells that do not advance would divide by zero or less; the huge count is cut to the number
    // of children below.
    if (cell + gap <= 0) return INT_MAX;
    return std::max(1, static_cast<int>(std::floor((length + gap + 0.001f) / (cell + gap))));
  };
  int countX, countY;
  if (s.constraint == GridConstraint::FixedColumnCount) {
    countX = s.constraintCount;
    // Rounds up to hold the last partial row: 7 children in 3 columns need 3 rows, while 6 need 2.
    countY = static_cast<int>(std::ceil(n / static_cast<float>(countX) - 0.001f));
  } else if (s.constraint == GridConstraint::FixedRowCount) {
    countY = s.constraintCount;
    countX = static_cast<int>(std::ceil(n / static_cast<float>(countY) - 0.001f));
  } else {
    countX = fitting(area.width - padH, s.cellSize.x, s.spacing.x);
    countY = fitting(area.height - padV, s.cellSize.y, s.spacing.y);
  }

  const bool horizontalFirst = s.startAxis == GridAxis::Horizontal;
  const int perMainAxis = horizontalFirst ? countX : countY;
  const int lines = static_cast<int>(std::ceil(n / static_cast<float>(perMainAxis)));
  // Only the occupied part of the grid is aligned. With room for 3 columns and 4 rows, 5 children
  // filling rows use 3 by 2.
  int usedX, usedY;
  if (horizontalFirst) {
    usedX = std::clamp(countX, 1, n);
    usedY = std::clamp(countY, 1, std::max(1, lines));
  } else {
    usedY = std::clamp(countY, 1, n);
    usedX = std::clamp(countX, 1, std::max(1, lines));
  }

  // The block of cells, placed inside the padding by the child alignment (measured from the
  // top-left corner, y downward).
  const float blockW = usedX * s.cellSize.x + (usedX - 1) * s.spacing.x;
  const float blockH = usedY * s.cellSize.y + (usedY - 1) * s.spacing.y;
  // The fraction shares out the free space: width 500, no padding, a block of 320 and a fraction
  // of 0.5 start at 90.
  const float startX = s.padding.left + (area.width - blockW - padH) * HorizontalFraction(s.childAlignment);
  const float startY = s.padding.top + (area.height - blockH - padV) * VerticalFraction(s.childAlignment);
  const bool fromRight = s.startCorner == GridCorner::UpperRight || s.startCorner == GridCorner::LowerRight;
  const bool fromBottom = s.startCorner == GridCorner::LowerLeft || s.startCorner == GridCorner::LowerRight;

  for (int i = 0; i < n; ++i) {
    int col = horizontalFirst ? i % perMainAxis : i / perMainAxis;
    int row = horizontalFirst ? i / perMainAxis : i % perMainAxis;
    // Mirrors within the used columns: with 3 of them, the first child goes to column 2.
    if (fromRight) col = usedX - 1 - col;
    if (fromBottom) row = usedY - 1 - row;
    float left = startX + (s.cellSize.x + s.spacing.x) * col;
    float top = startY + (s.cellSize.y + s.spacing.y) * row;
    RectTransform* rt = cells[i];
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->SetSizeDelta(s.cellSize);
    // Anchored positions run upward from the top-left anchor and refer to the pivot. A cell of 100
    // by 100 at left 110, top 0 with a centred pivot lands at (160, -50).
    rt->SetAnchoredPosition({left + s.cellSize.x * rt->pivot.x, -top - s.cellSize.y * (1 - rt->pivot.y)});
  }
}

bool GridLayout::CloneTo(Object& target) const {
  auto* g = target.AddComponent<GridLayout>();
  g->settings_ = settings_;
  g->SetEnabled(enabled());
  return true;
}

}  // namespace arbook
