/*
 * Checks how lengths and positions are worked out along and across a row, from a minimum, a
 * preferred size and a share of what is left.
 */
#include "engine/ui/layout/arrangement.h"

#include <gtest/gtest.h>

namespace veltora {
namespace {

TEST(ArrangementTest, GrantsMinimumsThenPreferencesThenShares) {
  const std::vector<LayoutSizes> flexible{{10, 50, 1}, {20, 40, 3}}, fixed{{10, 50, 0}, {20, 0, 0}};
  using Extents = std::vector<Extent>;
  EXPECT_EQ(ArrangeAlong(flexible, 10, -5, 1), (Extents{{0, 10}, {20, 20}}));
  // Less the gap 60 remain: 30 cover the minimums, and the other 30 meet half of the 60 still
  // wanted, giving 10 + 20 and 20 + 10.
  EXPECT_EQ(ArrangeAlong(flexible, 10, 70, 1), (Extents{{0, 30}, {40, 30}}));
  EXPECT_EQ(ArrangeAlong(flexible, 10, 140, 1), (Extents{{0, 60}, {70, 70}}));
  EXPECT_EQ(ArrangeAlong(fixed, 10, 100, 0.5f), (Extents{{10, 50}, {70, 20}}));
  EXPECT_EQ(TotalAcross(flexible), (LayoutSizes{20, 50, 3}));
  EXPECT_EQ(ArrangeAcross(fixed[0], 100, 1), (Extent{50, 50}));
  EXPECT_EQ(ArrangeAcross(flexible[0], 100, 1), (Extent{0, 100}));
  EXPECT_EQ(ArrangeAcross(flexible[1], 10, 0.5f), (Extent{-5, 20}));
}

}  // namespace
}  // namespace veltora
