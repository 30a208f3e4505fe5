#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/scenes.h"
#include "support/test_app.h"

// The C library's allocator itself: a checking build puts another in front of `malloc`, and this one is still there.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void __libc_free(void* block);

namespace veltora {
namespace {

std::size_t MappedApart() { return mallinfo2().hblkhd; }

/// How many pools the C library's threads cut their memory from.
int Pools() {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* report = open_memstream(&text, &size);
  if (!report) return -1;
  malloc_info(0, report);
  std::fclose(report);
  const std::string words(text, size);
  std::free(text);  // NOLINT(cppcoreguidelines-no-malloc,hicpp-no-malloc): made by open_memstream
  int pools = 0;
  for (std::size_t at = words.find("<heap nr="); at != std::string::npos; at = words.find("<heap nr=", at + 1)) ++pools;
  return pools;
}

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

TEST(Memory, ThreadsThatComeAndGoShareAFewPools) {
  TestApp app;
  // Downloads, decoders and loaders, many at once, each holding small blocks while it works.
  constexpr int kThreads = 16;
  for (int round = 0; round < 3; ++round) {
    std::latch allHold(kThreads);
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&allHold] {
        std::vector<void*> blocks(64);
        for (void*& block : blocks) block = __libc_malloc(16 << 10);
        allHold.arrive_and_wait();
        for (void* block : blocks) __libc_free(block);
      });
    }
  }
  EXPECT_LE(Pools(), 2);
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
