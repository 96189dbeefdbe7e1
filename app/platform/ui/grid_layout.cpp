#include "platform/ui/grid_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace arbook {

void GridLayout::SetCellSize(Vector2 size) {
  if (cellSize_ == size) return;
  cellSize_ = size;
  dirty_ = true;
}

void GridLayout::SetSpacing(Vector2 s) {
  if (spacing_ == s) return;
  spacing_ = s;
  dirty_ = true;
}

void GridLayout::SetPadding(const Padding& p) {
  if (padding_ == p) return;
  padding_ = p;
  dirty_ = true;
}

void GridLayout::SetStartCorner(GridCorner c) {
  if (startCorner_ == c) return;
  startCorner_ = c;
  dirty_ = true;
}

void GridLayout::SetStartAxis(GridAxis a) {
  if (startAxis_ == a) return;
  startAxis_ = a;
  dirty_ = true;
}

void GridLayout::SetChildAlignment(TextAnchor a) {
  if (childAlignment_ == a) return;
  childAlignment_ = a;
  dirty_ = true;
}

void GridLayout::SetConstraint(GridConstraint c) {
  if (constraint_ == c) return;
  constraint_ = c;
  dirty_ = true;
}

void GridLayout::SetConstraintCount(int n) {
  n = std::max(1, n);
  if (constraintCount_ == n) return;
  constraintCount_ = n;
  dirty_ = true;
}

void GridLayout::Arrange() {
  dirty_ = false;
  Object* self = object();
  RectTransform* own = self ? RectTransformOf(self) : nullptr;
  if (!own) return;
  std::vector<RectTransform*> cells;
  for (auto& ch : self->children())
    if (ch->activeSelf() && !ch->pendingDestroy())
      if (RectTransform* rt = RectTransformOf(ch.get())) cells.push_back(rt);
  const int n = static_cast<int>(cells.size());
  if (n == 0) return;

  const Rect area = own->rect();
  const float padH = static_cast<float>(padding_.left + padding_.right);
  const float padV = static_cast<float>(padding_.top + padding_.bottom);
  auto fitting = [](float length, float cell, float gap) {
    if (cell + gap <= 0) return INT_MAX;
    return std::max(1, static_cast<int>(std::floor((length + gap + 0.001f) / (cell + gap))));
  };
  int countX, countY;
  if (constraint_ == GridConstraint::FixedColumnCount) {
    countX = constraintCount_;
    countY = static_cast<int>(std::ceil(n / static_cast<float>(countX) - 0.001f));
  } else if (constraint_ == GridConstraint::FixedRowCount) {
    countY = constraintCount_;
    countX = static_cast<int>(std::ceil(n / static_cast<float>(countY) - 0.001f));
  } else {
    countX = fitting(area.width - padH, cellSize_.x, spacing_.x);
    countY = fitting(area.height - padV, cellSize_.y, spacing_.y);
  }

  const bool horizontalFirst = startAxis_ == GridAxis::Horizontal;
  const int perMainAxis = horizontalFirst ? countX : countY;
  const int lines = static_cast<int>(std::ceil(n / static_cast<float>(perMainAxis)));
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
  const float blockW = usedX * cellSize_.x + (usedX - 1) * spacing_.x;
  const float blockH = usedY * cellSize_.y + (usedY - 1) * spacing_.y;
  const float startX = padding_.left + (area.width - blockW - padH) * HorizontalFraction(childAlignment_);
  const float startY = padding_.top + (area.height - blockH - padV) * VerticalFraction(childAlignment_);
  const bool fromRight = startCorner_ == GridCorner::UpperRight || startCorner_ == GridCorner::LowerRight;
  const bool fromBottom = startCorner_ == GridCorner::LowerLeft || startCorner_ == GridCorner::LowerRight;

  for (int i = 0; i < n; ++i) {
    int col = horizontalFirst ? i % perMainAxis : i / perMainAxis;
    int row = horizontalFirst ? i / perMainAxis : i % perMainAxis;
    if (fromRight) col = usedX - 1 - col;
    if (fromBottom) row = usedY - 1 - row;
    float left = startX + (cellSize_.x + spacing_.x) * col;
    float top = startY + (cellSize_.y + spacing_.y) * row;
    RectTransform* rt = cells[i];
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->SetSizeDelta(cellSize_);
    rt->SetAnchoredPosition({left + cellSize_.x * rt->pivot.x, -top - cellSize_.y * (1 - rt->pivot.y)});
  }
}

bool GridLayout::CloneTo(Object& target) const {
  auto* g = target.AddComponent<GridLayout>();
  g->cellSize_ = cellSize_;
  g->spacing_ = spacing_;
  g->padding_ = padding_;
  g->startCorner_ = startCorner_;
  g->startAxis_ = startAxis_;
  g->childAlignment_ = childAlignment_;
  g->constraint_ = constraint_;
  g->constraintCount_ = constraintCount_;
  g->SetEnabled(enabled());
  return true;
}

}  // namespace arbook
