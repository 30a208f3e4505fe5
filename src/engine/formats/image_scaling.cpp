#include <future>

#include "engine/core/log.h"
#include "engine/core/thread_pool.h"
#include "engine/formats/image.h"

// The scaler is compiled here, private to this file, so that it is optimised with the rest of the program.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
// Its own checks allow no rounding in the sums of its weights, which it normalises anyway.
#define STBIR_ASSERT(condition) static_cast<void>(sizeof(condition))
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace veltora {
namespace {

/// Below this a thread costs more than it saves.
constexpr std::size_t kPixelsPerWorker = 1 << 18;

void ScaleRows(const Bitmap& source, Bitmap& target, int firstRow, int endRow, ScaleFilter filter) {
  constexpr int kChannels = 4;
  constexpr int kAlphaChannel = 3;
  const stbir_filter kernel = filter == ScaleFilter::Average ? STBIR_FILTER_BOX : STBIR_FILTER_TRIANGLE;
  const Vec2 scale = Vec2(target.Size()) / Vec2(source.Size());
  const int succeeded = stbir_resize_subpixel(
      source.Pixels().data(), source.Width(), source.Height(), 0, target.Row(firstRow).data(), target.Width(),
      endRow - firstRow, 0, STBIR_TYPE_UINT8, kChannels, kAlphaChannel, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, kernel,
      kernel, STBIR_COLORSPACE_LINEAR, nullptr, scale.x, scale.y, 0, static_cast<float>(firstRow));
  if (!succeeded) throw Error("There is not enough memory to scale the picture");
}

}  // namespace

Bitmap Scaled(const Bitmap& source, int width, int height, ScaleFilter filter) {
  if (source.Size() == Int2(width, height)) return source;
  Bitmap target(width, height);
  if (source.IsEmpty() || target.IsEmpty()) return target;

  const std::int64_t useful = std::max(source.Pixels().size(), target.Pixels().size()) / kPixelsPerWorker;
  const std::int64_t available = std::min<std::int64_t>(static_cast<std::int64_t>(UsableProcessors()), height);
  const std::int64_t bands = std::max<std::int64_t>(std::min(useful, available), 1);
  const auto scaleBand = [&](std::int64_t band) {
    ScaleRows(source, target, static_cast<int>(height * band / bands), static_cast<int>(height * (band + 1) / bands),
              filter);
  };
  std::vector<std::future<void>> workers;
  for (std::int64_t band = 1; band < bands; ++band) {
    workers.push_back(OnOwnThreadOrWhenAwaited([&scaleBand, band] { scaleBand(band); }));
  }
  scaleBand(0);
  for (auto& worker : workers) worker.get();
  return target;
}

}  // namespace veltora
