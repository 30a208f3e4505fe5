#include "widgets/grids/hexagonal_grid.h"

#include "engine/core/type_builder.h"
#include "engine/ui/canvas/rectangle.h"

namespace veltora {
namespace {

/// Lines for `count` cells at `per` a line, as the platform's grid counts them for a fixed count: a share a hair over a
/// whole number does not open a new line.
int CeilCount(int count, int per) { return static_cast<int>(std::ceil(static_cast<float>(count) / per - 0.001f)); }
/// Lines that `count` cells at `per` a line really fill: any cell over a whole number opens one more.
int LinesFilled(int count, int per) {
  if (count <= 0 || per <= 0) return 0;
  return count / per + (count % per != 0 ? 1 : 0);
}

/// The shift of a line by its parity: odd lines, then even lines, for an alignment fraction of 0, 0.5 or 1.
float Shift(bool evenLayout, bool isOdd, float alignment, float cell) {
  // Even layouts push odd lines forwards; odd layouts push even lines forwards; the alignment decides how much of that
  // comes from moving the other lines back.
  const bool pushed = evenLayout ? isOdd : !isOdd;
  return pushed ? (0.5f - 0.5f * alignment) * cell : -0.5f * alignment * cell;
}

}  // namespace

void HexagonalGrid::Describe(TypeBuilder<HexagonalGrid>& type) {
  type.Base<LayoutGroup>();
  type.Fields(FIELD(m_StartCorner), FIELD(m_StartAxis), FIELD(m_CellSize), FIELD(m_Spacing), FIELD(m_Constraint),
              FIELD(m_ConstraintCount), FIELD(m_HexagonalLayout));
  type.Properties(PROPERTY_AS("startCorner", StartCorner, SetStartCorner),
                  PROPERTY_AS("startAxis", StartAxis, SetStartAxis), PROPERTY_AS("cellSize", CellSize, SetCellSize),
                  PROPERTY_AS("spacing", Spacing, SetSpacing), PROPERTY_AS("constraint", GetConstraint, SetConstraint),
                  PROPERTY_AS("constraintCount", ConstraintCount, SetConstraintCount),
                  PROPERTY_AS("hexagonalLayout", HexagonalLayout, SetHexagonalLayout));
}

int HexagonalGrid::FittingAlong(int axis) const {
  const float pitch = m_CellSize[axis] + m_Spacing[axis];
  if (pitch <= 0) return 1;
  // Cells too small to count in whole numbers fill as many as there can be.
  return std::max(1, ToInt(std::floor((Room(axis) + m_Spacing[axis] + 0.001f) / pitch)));
}

LayoutSizes HexagonalGrid::MeasureChildren(int axis) {
  const int n = static_cast<int>(Members().size());
  if (axis == kHorizontal) {
    if (m_Constraint == Constraint::Flexible) {
      return {Length(axis, 1), Length(axis, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))))), 0};
    }
    const int columns = m_Constraint == Constraint::FixedColumnCount ? Count() : CeilCount(n, Count());
    return {Length(axis, columns), Length(axis, columns), 0};
  }
  const int rows = m_Constraint == Constraint::FixedColumnCount ? CeilCount(n, Count())
                   : m_Constraint == Constraint::FixedRowCount  ? Count()
                                                                : LinesFilled(n, FittingAlong(kHorizontal));
  return {Length(axis, rows), Length(axis, rows), 0};
}

std::vector<Vec2> HexagonalGrid::CellCorners(int n) const {
  int x, y;
  if (m_Constraint == Constraint::FixedColumnCount) {
    x = Count();
    y = CeilCount(n, x);
  } else if (m_Constraint == Constraint::FixedRowCount) {
    y = Count();
    x = CeilCount(n, y);
  } else {
    x = FittingAlong(kHorizontal);
    y = FittingAlong(kVertical);
  }
  const bool rowsFirst = m_StartAxis == Axis::Horizontal;
  const int perLine = std::max(1, rowsFirst ? x : y);
  const int used = std::max(1, n);
  const int usedX = rowsFirst ? Clamp(x, 1, used) : Clamp(x, 1, std::max(1, LinesFilled(n, perLine)));
  const int usedY = rowsFirst ? Clamp(y, 1, std::max(1, LinesFilled(n, perLine))) : Clamp(y, 1, used);
  const Vec2 fractions = AlignmentFractions(childAlignment);
  const Vec2 start =
      (Vec2(Room(kHorizontal), Room(kVertical)) - Vec2(Length(kHorizontal, usedX), Length(kVertical, usedY))) *
      fractions;
  const bool shiftsRows =
      m_HexagonalLayout == HexLayout::HorizontalEven || m_HexagonalLayout == HexLayout::HorizontalOdd;
  const bool evenLayout =
      m_HexagonalLayout == HexLayout::HorizontalEven || m_HexagonalLayout == HexLayout::VerticalEven;
  std::vector<Vec2> corners;
  for (int i = 0; i < n; ++i) {
    int column = rowsFirst ? i % perLine : i / perLine;
    int row = rowsFirst ? i / perLine : i % perLine;
    if (m_StartCorner == Corner::UpperRight || m_StartCorner == Corner::LowerRight) column = usedX - 1 - column;
    if (m_StartCorner == Corner::LowerLeft || m_StartCorner == Corner::LowerRight) row = usedY - 1 - row;
    // Lines that overflow the group from a far corner count below zero, and alternate all the same.
    Vec2 shift(0);
    if (shiftsRows) {
      shift.x = Shift(evenLayout, row % 2 != 0, fractions.x, m_CellSize.x);
    } else {
      shift.y = Shift(evenLayout, column % 2 != 0, fractions.y, m_CellSize.y);
    }
    corners.push_back(start + shift + Vec2(column, row) * (m_CellSize + m_Spacing));
  }
  return corners;
}

void HexagonalGrid::Arrange(int axis) {
  const std::vector<Vec2> corners = CellCorners(static_cast<int>(Members().size()));
  for (std::size_t i = 0; i < corners.size(); ++i) {
    if (Members()[i]) PlaceChild(*Members()[i], axis, {corners[i][axis], m_CellSize[axis]});
  }
}

}  // namespace veltora
