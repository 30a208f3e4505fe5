/*
 * Converts colours between sRGB channels, linear light, HTML text and hue, saturation and value.
 * `Linear` and the `encode` of `FromLinear` are the two directions of the sRGB curve, a straight
 * line near black and a power above it.
 */
#include "engine/core/color.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <utility>

namespace veltora {
namespace {

// Names must be in lower case, since only the letters of the given text are folded.
constexpr std::pair<std::string_view, std::string_view> kNames[] = {
    {"aqua", "#00FFFF"},      {"black", "#000000"},    {"blue", "#0000FF"},    {"brown", "#A52A2A"},
    {"cyan", "#00FFFF"},      {"darkblue", "#00008B"}, {"fuchsia", "#FF00FF"}, {"gray", "#808080"},
    {"green", "#008000"},     {"grey", "#808080"},     {"lime", "#00FF00"},    {"magenta", "#FF00FF"},
    {"lightblue", "#ADD8E6"}, {"maroon", "#800000"},   {"navy", "#000080"},    {"olive", "#808000"},
    {"orange", "#FFA500"},    {"purple", "#800080"},   {"red", "#FF0000"},     {"silver", "#C0C0C0"},
    {"teal", "#008080"},      {"white", "#FFFFFF"},    {"yellow", "#FFFF00"}};

float Linear(float channel) {
  return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

// Clamped so that a channel outside 0..1 still prints as two digits.
int Byte(float channel) { return Clamp(RoundToInt(channel * 255), 0, 255); }

}  // namespace

Vec4 Color::ToLinear() const { return {Linear(r), Linear(g), Linear(b), a}; }

Color Color::FromLinear(Vec4 linear) {
  const auto encode = [](float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f; };
  return {encode(linear.r), encode(linear.g), encode(linear.b), linear.a};
}

std::optional<Color> ParseHtmlColor(std::string_view text) {
  for (const auto& [name, code] : kNames) {
    // Setting bit 0x20 makes an ASCII capital lower case. A match swaps the name for its code,
    // which begins with '#' and so matches no later name.
    if (std::ranges::equal(text, name, [](char given, char lower) { return (given | 0x20) == lower; })) text = code;
  }
  if (!text.starts_with('#')) return {};
  text.remove_prefix(1);
  if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return {};
  const std::size_t width = text.size() > 4 ? 2 : 1;
  // Alpha stays 1 when the text has only three channels.
  Vec4 channels{0, 0, 0, 1};
  for (int i = 0; !text.empty(); ++i, text.remove_prefix(width)) {
    // Parsing must use up the whole channel: "1G" stops after one digit and is refused.
    unsigned value = 0;
    // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage): from_chars takes the bounds
    if (std::from_chars(text.data(), text.data() + width, value, 16).ptr != text.data() + width) return {};
    // A single digit counts as if written twice: 8 gives 136, which is 0x88, and F gives 255.
    channels[i] = static_cast<float>(width == 1 ? value * 17 : value) / 255;
  }
  return Color(channels);
}

std::string ToHtml(Color color) {
  return fmt::format("#{:02X}{:02X}{:02X}{:02X}", Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
}

Vec3 ToHsv(Color color) {
  const float high = std::max({color.r, color.g, color.b});
  const float spread = high - std::min({color.r, color.g, color.b});
  // Greys and black have no hue; leaving here also avoids dividing by zero.
  if (spread <= 0 || high <= 0) return {0, 0, high};
  const float sixths = high == color.r   ? (color.g - color.b) / spread
                       : high == color.g ? 2 + (color.b - color.r) / spread
                                         : 4 + (color.r - color.g) / spread;
  // With red highest and blue above green the hue is negative and wraps round: (1, 0, 0.5) gives
  // -0.5 sixths, so about 0.917.
  return {Repeat(sixths / 6, 1), spread / high, high};
}

Color FromHsv(Vec3 hsv, float alpha) {
  const auto channel = [&](float offset) {
    // A channel is lowest while `k` is in 1..3, full from 4 to 6, and slopes between. Hue 1/12 at
    // full saturation and value gives `k` of 5.5, 3.5 and 1.5, so the colour is (1, 0.5, 0).
    const float k = Repeat(offset + hsv.x * 6, 6);
    return hsv.z - hsv.z * hsv.y * Clamp01(std::min(k, 4 - k));
  };
  return {channel(5), channel(3), channel(1), alpha};
}

}  // namespace veltora
