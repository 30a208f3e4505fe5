#include "app/options.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/text/numbers.h"
#include "engine/text/strings.h"

namespace veltora {

Int2 ParseSize(const std::string& text) {
  constexpr int kLargest = 16384;
  const std::size_t cross = text.find('x');
  const int width = ParseInt(text.substr(0, cross)).value_or(0);
  const int height = cross == std::string::npos ? 0 : ParseInt(text.substr(cross + 1)).value_or(0);
  if (std::min(width, height) < 1 || std::max(width, height) > kLargest) {
    throw Error("--size takes a size such as 1280x720, not \"{}\"", text);
  }
  return {width, height};
}

namespace {

constexpr std::array<std::string_view, 6> kOwnOptions{"--scene",    "--size",   "--home",
                                                      "--headless", "--frames", "--screenshot"};

/// The program's own option that `argument` looks like a slip of: one letter off, or two in a longer name.
std::optional<std::string_view> LookalikeOf(std::string_view argument) {
  constexpr std::size_t kLongest = 32;
  if (!argument.starts_with("-") || argument.size() > kLongest || std::ranges::count(kOwnOptions, argument) != 0) {
    return std::nullopt;
  }
  for (const std::string_view own : kOwnOptions) {
    if (EditDistanceIgnoreCase(argument, own) <= (own.size() >= 8 ? 2U : 1U)) return own;
  }
  return std::nullopt;
}

int ParseFrames(const std::string& text) {
  const int frames = ParseInt(text).value_or(0);
  if (frames < 1) throw Error("--frames takes a number from 1 up, not \"{}\"", text);
  return frames;
}

}  // namespace

Options ParseOptions(std::span<const std::string> arguments) {
  if (arguments.empty() || arguments.front().starts_with("-")) throw Error("{}", kUsage);
  Options options{.contentFolder = arguments.front()};
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    const auto value = [&] {
      if (++i == arguments.size()) throw Error("{} needs a value", name);
      return arguments[i];
    };
    if (name == "--scene") options.scene = value();
    if (name == "--size") options.size = ParseSize(value());
    if (name == "--home") options.home = value();
    if (name == "--headless") options.headless = true;
    if (name == "--frames") options.frames = ParseFrames(value());
    if (name == "--screenshot") options.screenshot = value();
    if (const std::optional<std::string_view> own = LookalikeOf(name)) options.lookalikes.emplace_back(name, *own);
  }
  return options;
}

bool AsksForUsage(std::span<const std::string> arguments) {
  return !arguments.empty() && (arguments.front() == "--help" || arguments.front() == "-h");
}

bool TellsFailureInABox(const Options& options) {
  return !options.headless && !options.frames && options.screenshot.empty();
}

}  // namespace veltora
