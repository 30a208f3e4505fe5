#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/maths.h"

namespace veltora {

inline constexpr char kUsage[] =
    "usage: veltora CONTENT_DIR [--scene NAME] [--size WxH] [--home DIR] [--headless] [--frames N] [--screenshot FILE]";

/// The window's size when none is given, as far as the screen has room for it.
inline constexpr Int2 kDefaultWindowSize{1280, 720};

struct Options {
  std::string contentFolder;
  std::string scene;         ///< Empty for the first in build order.
  std::optional<Int2> size;  ///< Nothing when the window is to fit the screen.
  std::string home;
  bool headless = false;
  std::optional<int> frames;
  std::string screenshot;
  /// Arguments left for the scenes that look like a misspelling of one of the program's own options, each with the
  /// option that it is close to, so that the run can say so in its log.
  std::vector<std::pair<std::string, std::string>> lookalikes;
};

/// "1280x720"; throws for anything else, and for a side beyond 16384.
Int2 ParseSize(const std::string& text);

/// `arguments` come without the program's own path. Those it does not know are left for the scene's components; those
/// of them one letter off one of its own (two, in a longer name) are noted as `lookalikes`. Throws when the content
/// folder is missing, or an option's value is missing or wrong.
Options ParseOptions(std::span<const std::string> arguments);

/// Whether the arguments, without the program's own path, ask for the usage: "--help" or "-h" first. The usage then
/// goes to standard output and the run succeeds; a wrong call prints it on standard error and fails.
bool AsksForUsage(std::span<const std::string> arguments);

/// Whether a failure that stops the run is told in a box of the system's besides the log: only to someone at its
/// window. A run without a window, or one that counts its frames or takes a screenshot, is a tool's, which a box would
/// hold up for ever on a machine that nobody watches.
bool TellsFailureInABox(const Options& options);

}  // namespace veltora
