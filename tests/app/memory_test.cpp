#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/scene/scenes.h"
#include "support/test_app.h"

// The C library's allocator itself: a checking build puts another in front of `malloc`, and this one is still there.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void __libc_free(void* block);

namespace veltora {
namespace {

std::size_t MappedApart() { return mallinfo2().hblkhd; }

std::size_t ResidentBytes() {
  std::size_t pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST(Memory, ALargeBlockGoesBackToTheSystemWhenFreedEvenAfterALargerOneWas) {
  TestApp app;
  // A decoded panorama, then a film's frame.
  __libc_free(__libc_malloc(std::size_t{16} << 20));
  const std::size_t before = MappedApart();
  void* frame = __libc_malloc(std::size_t{8} << 20);
  ASSERT_NE(frame, nullptr);
  const std::size_t held = MappedApart();
  __libc_free(frame);
  EXPECT_GE(held, before + (std::size_t{8} << 20));
  EXPECT_EQ(MappedApart(), before);
}

TEST(Memory, SmallBlocksFreedAtTheTopOfTheHeapStayForTheNextOnes) {
  TestApp app;
  std::vector<void*> blocks(256);
  for (void*& block : blocks) block = __libc_malloc(64 << 10);
  const std::size_t held = mallinfo2().arena;
  for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) __libc_free(*block);
  // Given back at once, the next scene's objects would take those 16 MiB again, page by page.
  EXPECT_GE(mallinfo2().arena + (std::size_t{1} << 20), held);
}

TEST(Memory, WhatAScenesObjectsFreedGoesBackToTheSystemOnceTheSceneHasGone) {
  TestApp app;
  const Ref<Scene> leaving = app.Load("[]");
  app.Load("[]");
  // Small blocks, as a scene's objects are, below one that stays in use: the pool keeps them when they are freed.
  constexpr std::size_t kBlock = 32 << 10, kBlocks = 512;
  std::vector<void*> blocks(kBlocks);
  for (void*& block : blocks) {
    block = __libc_malloc(kBlock);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kBlock);
  }
  void* const staying = __libc_malloc(64);
  const std::size_t held = ResidentBytes();
  for (void* block : blocks) __libc_free(block);
  Scenes().Unload(leaving);
  app.Step(2);
  EXPECT_LT(ResidentBytes() + kBlocks * kBlock * 3 / 4, held);
  __libc_free(staying);
}

}  // namespace
}  // namespace veltora
