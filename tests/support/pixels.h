#pragma once

#include <gtest/gtest.h>

#include "engine/core/geometry.h"
#include "engine/formats/image.h"

namespace veltora {

/// Draws the screen as it is now, and reads it back.
Bitmap Screenshot();

/// The mean colour of an area, in pixels from the lower left corner.
Color ColorOf(const Bitmap& picture, Rect area);
/// The mean of the 3 x 3 pixels round a point.
Color ColorAt(const Bitmap& picture, Vec2 point);
float Brightness(Color color);

/// `EXPECT_TRUE(Looks(ColorAt(picture, {8, 8}), kWhite))`. Alpha is not compared.
testing::AssertionResult Looks(Color actual, Color expected, float tolerance = 0.05f);
/// The share of an area's pixels that are near a colour, 0..1.
float Coverage(const Bitmap& picture, Rect area, Color color, float tolerance = 0.1f);

/// Writes `<build folder>/pictures/<name>.png`, for a person to look at.
void SavePicture(const Bitmap& picture, const std::string& name);

}  // namespace veltora
