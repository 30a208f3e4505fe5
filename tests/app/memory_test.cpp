#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>

#include "support/test_app.h"

namespace veltora {
namespace {

std::size_t MappedApart() { return mallinfo2().hblkhd; }

TEST(Memory, ALargeBlockGoesBackToTheSystemWhenFreedEvenAfterALargerOneWas) {
#if defined(__has_feature) && __has_feature(address_sanitizer)
  GTEST_SKIP() << "The sanitizer's allocator keeps blocks its own way";
#endif
  TestApp app;
  // A decoded panorama, then a film's frame.
  std::free(std::malloc(std::size_t{16} << 20));
  const std::size_t before = MappedApart();
  void* frame = std::malloc(std::size_t{8} << 20);
  const std::size_t held = MappedApart();
  std::free(frame);
  EXPECT_GE(held, before + (std::size_t{8} << 20));
  EXPECT_EQ(MappedApart(), before);
}

}  // namespace
}  // namespace veltora
