#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/maths.h"

namespace veltora {

/// Channels are sRGB in 0..1 with straight alpha. A new colour is transparent black.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}
  explicit Color(Vec4 channels) : Color(channels.x, channels.y, channels.z, channels.w) {}

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  Vec4 ToVector() const { return {r, g, b, a}; }
  /// In linear light; alpha is unchanged.
  Vec4 ToLinear() const;
  /// From linear light; alpha is unchanged.
  static Color FromLinear(Vec4 linear);

  friend constexpr bool operator==(Color, Color) = default;
  friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
  friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend constexpr Color operator*(Color x, float k) { return {x.r * k, x.g * k, x.b * k, x.a * k}; }
};

inline constexpr Color kWhite{1, 1, 1};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kClear{};

/// Reads "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" and the basic HTML colour names.
std::optional<Color> ParseHtmlColor(std::string_view text);
/// "#RRGGBBAA" in capitals.
std::string ToHtml(Color color);

/// Hue, saturation and value, each in 0..1.
Vec3 ToHsv(Color color);
Color FromHsv(Vec3 hsv, float alpha = 1);

}  // namespace veltora
