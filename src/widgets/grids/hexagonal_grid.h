#pragma once

#include "engine/ui/layout/groups.h"

namespace veltora {

/// Equal cells like a grid, with every other row (or column) shifted by half a cell so that round or hexagonal
/// buttons interlock like a honeycomb. The shift is shared out by the child alignment, so that the block stays on its
/// side. The pitch between lines stays cell plus spacing: a tighter honeycomb comes from a negative spacing.
class HexagonalGrid final : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  enum class HexLayout { HorizontalEven, HorizontalOdd, VerticalEven, VerticalOdd };

  Corner m_StartCorner = Corner::UpperLeft;
  Axis m_StartAxis = Axis::Horizontal;
  Vec2 m_CellSize{100, 100};
  Vec2 m_Spacing;
  Constraint m_Constraint = Constraint::Flexible;
  int m_ConstraintCount = 2;  ///< Below 1 counts as 1.
  HexLayout m_HexagonalLayout = HexLayout::HorizontalEven;

  Corner StartCorner() const { return m_StartCorner; }
  void SetStartCorner(Corner corner) { SetField(m_StartCorner, corner); }
  Axis StartAxis() const { return m_StartAxis; }
  void SetStartAxis(Axis axis) { SetField(m_StartAxis, axis); }
  Vec2 CellSize() const { return m_CellSize; }
  void SetCellSize(Vec2 size) { SetField(m_CellSize, size); }
  Vec2 Spacing() const { return m_Spacing; }
  void SetSpacing(Vec2 spacing) { SetField(m_Spacing, spacing); }
  Constraint GetConstraint() const { return m_Constraint; }
  void SetConstraint(Constraint constraint) { SetField(m_Constraint, constraint); }
  int ConstraintCount() const { return m_ConstraintCount; }
  void SetConstraintCount(int count) { SetField(m_ConstraintCount, count); }
  HexLayout HexagonalLayout() const { return m_HexagonalLayout; }
  void SetHexagonalLayout(HexLayout layout) { SetField(m_HexagonalLayout, layout); }

  void Arrange(int axis) override;
  bool ReadsAskedSizes() const override { return false; }
  /// The upper left corner of each of `count` cells, from the inside of the padding, y growing downwards.
  std::vector<Vec2> CellCorners(int count) const;

  static void Describe(TypeBuilder<HexagonalGrid>& type);

 protected:
  LayoutSizes MeasureChildren(int axis) override;

 private:
  int Count() const { return std::max(1, m_ConstraintCount); }
  int FittingAlong(int axis) const;
  float Length(int axis, int cells) const { return m_CellSize[axis] * cells + m_Spacing[axis] * (cells - 1); }
};

}  // namespace veltora
