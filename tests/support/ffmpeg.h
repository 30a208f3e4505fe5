#pragma once

#include <gtest/gtest.h>

#include "engine/system/process.h"
#include "support/test_app.h"

namespace veltora {

/// Runs the ffmpeg program with `arguments`, quietly, stepping frames until it ends.
inline void RunFfmpeg(TestApp& app, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"ffmpeg", "-v", "error", "-y"});
  Process ffmpeg(arguments);
  std::optional<int> exit;
  EXPECT_TRUE(app.StepUntil([&] { return (exit = ffmpeg.Poll()).has_value(); }));
  EXPECT_EQ(exit, 0);
}

/// What the ffprobe program, run quietly with `arguments`, writes.
inline std::string RunFfprobe(TestApp& app, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"ffprobe", "-v", "error"});
  Process ffprobe(arguments, {.pipeOutput = true});
  std::optional<int> exit;
  EXPECT_TRUE(app.StepUntil([&] { return (exit = ffprobe.Poll()).has_value(); }));
  EXPECT_EQ(exit, 0);
  return ffprobe.Output();
}

}  // namespace veltora
