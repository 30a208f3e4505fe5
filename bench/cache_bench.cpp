/*
 * Measures the download cache in two ways: by fetching a gibibyte from a local nginx, and by
 * reopening a database of many entries. The large download runs frame by frame, as in a program,
 * which yields its time, its peak of added memory and its longest frame; curl followed by a sync
 * is what its time is set against. The constants at the end register the measurements.
 */
#include <unistd.h>

#include <fstream>
#include <thread>

#include "engine/system/folders.h"
#include "kit/web/cache/download_cache.h"
#include "ratio.h"
#include "run_program.h"
#include "support/nginx_server.h"
#include "support/scratch_folder.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

Ref<DownloadCacheFactory> OpenCache() {
  return SceneObject::Create("Cache")->Add<DownloadCacheFactory>(
      [](DownloadCacheFactory& cache) { cache.checkCacheSize = cache.checkCacheEntryCount = false; });
}

// The file counts in pages, the total first and the resident ones second. With pages of 4,096
// bytes, 25,600 of them are 100 MiB.
double ResidentMebibytes() {
  double total = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> total >> resident;
  return resident * getpagesize() / (1 << 20);
}

/// One gibibyte on a real nginx.
class LargeFile {
 public:
  struct Cost {
    double addedMebibytes = 0;
    double longestFrame = 0;
  };

  LargeFile() {
    WriteFile(nginx_.File("/large"), "");
    // Growing the empty file gives a gibibyte that reads as zeros, without writing it out.
    std::filesystem::resize_file(nginx_.File("/large"), 1 << 30);
  }

  Cost ThroughCache() {
    Cost cost;
    const double before = ResidentMebibytes();
    // A new number as the tag for every download keeps an earlier entry from answering this one.
    const auto item = cache_->Download(nginx_.Url("/large"), std::to_string(++downloads_));
    for (item->Process(); !item->IsDone(); std::this_thread::sleep_for(Milliseconds(4))) {
      // Only the step is timed. The pause of 4 ms between steps lies outside, so it doesn't count
      // towards the longest frame.
      const auto start = std::chrono::steady_clock::now();
      app_.Step();
      cost.longestFrame = std::max(cost.longestFrame, Milliseconds(std::chrono::steady_clock::now() - start).count());
      cost.addedMebibytes = std::max(cost.addedMebibytes, ResidentMebibytes() - before);
    }
    if (!item->IsSuccess()) throw Error("{}", item->ErrorMessage());
    return cost;
  }

  void WithCurl() {
    const Path copy = folder_ / std::to_string(++downloads_);
    RunQuietly({"curl", "--fail", "--noproxy", "*", "-o", copy, nginx_.Url("/large")});
    // The cache syncs its files to the disk, so curl's copy must get there too for a like
    // comparison.
    RunQuietly({"sync", copy});
  }

 private:
  // Members are made in this order, and the server's root is taken from the folder, which must
  // come first.
  ScratchFolder folder_;
  NginxServer nginx_{folder_.Root()};
  TestApp app_;
  Ref<DownloadCacheFactory> cache_ = OpenCache();
  int downloads_ = 0;
};

template <auto Download>
void DownloadLargeFile(benchmark::State& state) {
  LargeFile file;
  for (auto _ : state) (file.*Download)();
}

template <int kEntries>
void OpenSearchAndClean(benchmark::State& state) {
  TestApp app;
  const Ref<DownloadCacheFactory> filled = OpenCache();
  CreateFolder(filled->DataBasePath().parent_path());
  for (int i = 0; i < kEntries; ++i) {
    const auto entry = filled->GetCacheEntry(std::to_string(i), "tag");
    std::ofstream(entry->GetCacheFilePath()) << "x";
    entry->LastAccessTimeUtc = DateTime::UtcNow();
  }
  // Writes the entries out, so that each cache opened in the timed loop has them to read back.
  filled->SaveDataBase();
  // Log output is dropped while the loop runs, and the former sink is put back after it.
  const LogSink captured = ReplaceLogSink([](LogLevel, std::string_view) {});
  for (auto _ : state) {
    const Ref<DownloadCacheFactory> cache = OpenCache();
    for (int i = 0; i < kEntries; ++i) {
      if (!cache->HasCacheEntry(std::to_string(i), "tag")) throw Error("An entry was lost");
    }
    cache->CleanDataBase();
  }
  ReplaceLogSink(captured);
}

const Ratio kSpeed("cache/a 1 GiB download : curl and a sync", 1 / 0.8, DownloadLargeFile<&LargeFile::ThroughCache>,
                   DownloadLargeFile<&LargeFile::WithCurl>);
const Figure kMemory("cache/MiB of memory added by a 1 GiB download", 64,
                     [] { return LargeFile().ThroughCache().addedMebibytes; });
// Milliseconds * 60 / 1000: a step of 25 ms counts as 1.5 frames.
const Figure kFrame("cache/longest frame during a 1 GiB download, in sixtieths of a second", 1,
                    [] { return LargeFile().ThroughCache().longestFrame * 60 / 1000; });
// Time that grows in proportion to the entries gives 10, a little under the 12 here.
const Ratio kEntries("cache/opening, searching and cleaning 10,000 entries : 1,000", 12, OpenSearchAndClean<10'000>,
                     OpenSearchAndClean<1'000>);

}  // namespace
}  // namespace veltora
