#include "support/pixels.h"

#include "engine/render/components/scene_stage.h"
#include "engine/system/files.h"

namespace veltora {
namespace {

Bitmap Part(const Bitmap& picture, Rect area) {
  return picture.Cropped(RoundToInt(area.x), RoundToInt(area.y), std::max(RoundToInt(area.width), 1),
                         std::max(RoundToInt(area.height), 1));
}

float Difference(Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

}  // namespace

Bitmap Screenshot() { return DrawScreen().ReadPixels(); }

Color ColorOf(const Bitmap& picture, Rect area) {
  const Bitmap part = Part(picture, area);
  Color sum;
  for (const Pixel pixel : part.Pixels()) sum = sum + ToColor(pixel);
  return sum * (1 / static_cast<float>(part.Pixels().size()));
}

Color ColorAt(const Bitmap& picture, Vec2 point) { return ColorOf(picture, {point.x - 1, point.y - 1, 3, 3}); }

float Brightness(Color color) { return (color.r + color.g + color.b) / 3; }

testing::AssertionResult Looks(Color actual, Color expected, float tolerance) {
  return testing::AssertionResult(Difference(actual, expected) <= tolerance)
         << ToHtml(actual) << " against " << ToHtml(expected);
}

float Coverage(const Bitmap& picture, Rect area, Color color, float tolerance) {
  const Bitmap part = Part(picture, area);
  const auto near = [&](Pixel pixel) { return Difference(ToColor(pixel), color) <= tolerance; };
  return static_cast<float>(std::ranges::count_if(part.Pixels(), near)) / static_cast<float>(part.Pixels().size());
}

void SavePicture(const Bitmap& picture, const std::string& name) {
  WriteFile(Path(VELTORA_BUILD_DIR) / "pictures" / (name + ".png"), EncodePng(picture));
}

}  // namespace veltora
