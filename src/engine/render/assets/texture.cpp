#include "engine/render/assets/texture.h"

#include <GLES3/gl3.h>

#include <condition_variable>
#include <mutex>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/picture_changes.h"
#include "engine/core/type_builder.h"
#include "engine/render/gpu/gpu_handle.h"

namespace veltora {
namespace {

constexpr Pixel kWhitePixel{255, 255, 255, 255};

/// The most bytes of pictures decoded ahead of their upload; one picture goes ahead whatever its size.
constexpr std::int64_t kMostHeldAhead = std::int64_t{256} << 20;

/// The pictures decoded ahead of their upload, by the bytes that they hold.
class PicturesAhead {
 public:
  /// Waits until `bytes` more fit, or `taken`; returns whether they were counted.
  bool Hold(std::int64_t bytes, const std::atomic<bool>& taken) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return taken || held_ == 0 || held_ + bytes <= kMostHeldAhead; });
    if (taken) return false;
    held_ += bytes;
    return true;
  }

  void Release(std::int64_t bytes) {
    {
      const std::lock_guard lock(mutex_);
      held_ -= bytes;
    }
    room_.notify_all();
  }

  std::int64_t Held() {
    const std::lock_guard lock(mutex_);
    return held_;
  }

  /// For a decoding that was taken while it waited.
  void Wake() {
    {
      const std::lock_guard lock(mutex_);
    }
    room_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable room_;
  std::int64_t held_ = 0;
};

/// Never destroyed: decoding threads and textures may outlive the statics.
PicturesAhead& Ahead() {
  static PicturesAhead& ahead = *new PicturesAhead;
  return ahead;
}

struct WhiteTexture {
  Ref<Texture> texture;
};

GLint ToGl(WrapMode mode) {
  return mode == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : mode == WrapMode::Mirror ? GL_MIRRORED_REPEAT : GL_REPEAT;
}

GLint MinifyingFilter(FilterMode mode, bool mipmaps) {
  if (mode == FilterMode::Point) return mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
  if (mode == FilterMode::PointBetweenLevels) return mipmaps ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST;
  if (!mipmaps) return GL_LINEAR;
  return mode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

void UploadPixels(const Bitmap& pixels, int level = 0) {
  glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, pixels.Width(), pixels.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.Pixels().data());
}

/// Says whether the driver had the memory for the pixels.
bool UploadWhole(const Bitmap& pixels, int level = 0) {
  return GpuMade([&] { UploadPixels(pixels, level); });
}

/// Uploads the pixels, or where the driver has no memory for them, the largest of their halves, quarters and so on
/// that it takes, and says so; a texture left without storage would be drawn black. Says whether they went whole.
bool UploadFitting(const Bitmap& pixels, std::string_view name) {
  const std::optional<Int2> made = LargestGpuMade(pixels.Size(), [&](Int2 size) {
    if (size == pixels.Size()) {
      UploadPixels(pixels);
    } else {
      UploadPixels(size == Int2(1) ? Bitmap(1, 1, kWhitePixel) : Scaled(pixels, size.x, size.y, ScaleFilter::Average));
    }
  });
  if (made == pixels.Size()) return true;
  if (!made) {
    LogError("{}: the graphics device has no memory for a picture of {} x {}, nor for one pixel", name, pixels.Width(),
             pixels.Height());
  } else if (*made == Int2(1)) {
    LogError("{}: the graphics device has no memory for a picture of {} x {}, so it is drawn white", name,
             pixels.Width(), pixels.Height());
  } else {
    LogWarning("{}: the graphics device has no memory for a picture of {} x {}, so it is drawn at {} x {}", name,
               pixels.Width(), pixels.Height(), made->x, made->y);
  }
  return false;
}

}  // namespace

void Texture::Describe(TypeBuilder<Texture>& type) {
  type.Fields(FIELD(filterMode), FIELD(filterModeLarger), FIELD(wrapMode), FIELD(wrapModeV), FIELD(mipmaps));
}

struct Texture::HeldAhead {
  explicit HeldAhead(std::int64_t count) : bytes(count) {}
  HeldAhead(const HeldAhead&) = delete;
  HeldAhead& operator=(const HeldAhead&) = delete;
  ~HeldAhead() { Ahead().Release(bytes); }
  const std::int64_t bytes;
};

/// A picture decoded on its own thread, or by whoever needs it first if that thread has not begun.
struct Texture::Decoding {
  std::shared_ptr<const std::string> file;
  std::atomic<bool> taken = false;  ///< By the thread or the one who needs it: whoever takes it decodes it.
  std::promise<std::vector<Bitmap>> promise;
  std::future<std::vector<Bitmap>> levels = promise.get_future();
  std::shared_ptr<HeldAhead> held;  ///< Set by the thread before the levels.
};

Texture::Texture(Bitmap pixels, bool withMipmaps) : mipmaps(withMipmaps) { SetPixels(std::move(pixels)); }

Texture::~Texture() { DropDecoding(); }

Ref<Texture> Texture::FromFile(std::string bytes, std::string name, Pixel unread) {
  const Ref<Texture> texture = MakeAsset<Texture>();
  texture->name = std::move(name);
  texture->unread_ = unread;
  texture->file_ = std::make_shared<const std::string>(std::move(bytes));
  const auto decoding = std::make_shared<Decoding>();
  decoding->file = texture->file_;
  texture->decoding_ = decoding;
  const std::optional<Int2> size = PictureSize(*decoding->file);
  // A picture whose size the header does not give counts as large; one larger than any is refused when decoded.
  const std::int64_t held =
      size ? std::min(std::int64_t{size->x} * size->y, Bitmap::kMaxPixels) * std::int64_t{sizeof(Pixel)}
           : kMostHeldAhead;
  try {
    texture->decoder_ = std::async(std::launch::async, [decoding, held] {
      const bool counted = Ahead().Hold(held, decoding->taken);
      if (decoding->taken.exchange(true)) {
        if (counted) Ahead().Release(held);
        return;
      }
      if (counted) decoding->held = std::make_shared<HeldAhead>(held);
      try {
        decoding->promise.set_value(DecodeImageLevels(*decoding->file));
      } catch (...) {
        decoding->promise.set_exception(std::current_exception());
      }
    });
  } catch (const std::system_error&) {
    // Without a thread, whatever needs the picture decodes it.
  }
  return texture;
}

Ref<Texture> Texture::White() {
  Ref<Texture>& white = Slot<WhiteTexture>().texture;
  if (!white) white = MakeAsset<Texture>(Bitmap(1, 1, kWhitePixel), false);
  return white;
}

bool Texture::IsReady() const {
  // A decoding that waits for its turn, or found no thread to run on, is done when it is first waited for.
  return !decoding_ || !decoding_->taken ||
         decoding_->levels.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
}

void Texture::FinishDecoding(bool logFault) const {
  if (!decoding_) return;
  const std::shared_ptr<Decoding> decoding = std::exchange(decoding_, nullptr);
  try {
    std::vector<Bitmap> levels;
    if (decoding->taken.exchange(true)) {
      levels = decoding->levels.get();
      heldAhead_ = std::move(decoding->held);
    } else {
      Ahead().Wake();
      levels = DecodeImageLevels(*decoding->file);
    }
    pixels_ = std::move(levels.front());
    smaller_.assign(std::make_move_iterator(levels.begin() + 1), std::make_move_iterator(levels.end()));
  } catch (const std::exception& error) {
    if (logFault) LogError("{}: {}", name, error.what());
    fault_ = error.what();
    pixels_ = Bitmap(1, 1, unread_);
    heldAhead_.reset();
    file_.reset();
  }
  size_ = pixels_.Size();
  decoder_ = {};
}

std::int64_t Texture::BytesDecodedAhead() { return Ahead().Held(); }

void Texture::DropDecoding() const {
  if (decoding_ && !decoding_->taken.exchange(true)) Ahead().Wake();
  decoding_.reset();
  decoder_ = {};
  heldAhead_.reset();
}

std::optional<std::string> Texture::ReadingFault() const {
  FinishDecoding(false);
  return fault_;
}

Int2 Texture::Size() const {
  FinishDecoding();
  return size_;
}

Bitmap Texture::ReadPixels() const {
  FinishDecoding();
  return file_ && pixels_.IsEmpty() ? DecodeImage(*file_) : pixels_;
}

Bitmap Texture::ReplacePixels(Bitmap pixels) {
  // What a picture still being decoded measures is not known without waiting for it, so it counts as another size.
  if (decoding_ || pixels.Size() != size_) {
    // Nothing shows a picture that nothing has drawn yet, such as a new one: what comes to show it says so.
    if (everRead_) {
      MarkPictureResized();
    } else {
      MarkUndrawnPictureResized();
    }
  } else {
    MarkNewPixels();
  }
  ++pixelRevision_;
  DropDecoding();
  file_.reset();
  smaller_.clear();
  Bitmap held = std::exchange(pixels_, std::move(pixels));
  size_ = pixels_.Size();
  uploaded_ = false;
  return held;
}

void Texture::Paste(const Bitmap& part, int x, int y) {
  MarkNewPixels();
  ++pixelRevision_;
  if (file_) SetPixels(ReadPixels());
  pixels_.Paste(part, x, y);
  const bool inside = x >= 0 && y >= 0 && x <= size_.x - part.Width() && y <= size_.y - part.Height();
  uploaded_ = uploaded_ && texture_ && inside && std::max(size_.x, size_.y) <= GpuLimit(GL_MAX_TEXTURE_SIZE);
  if (!uploaded_) return;
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glBindTexture(GL_TEXTURE_2D, texture_.Name());
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, part.Width(), part.Height(), GL_RGBA, GL_UNSIGNED_BYTE, part.Pixels().data());
  glBindTexture(GL_TEXTURE_2D, bound);
  mipmapsStale_ = true;
}

void Texture::Upload() const {
  FinishDecoding();
  if (pixels_.IsEmpty()) pixels_ = ReadPixels();
  const int limit = GpuLimit(GL_MAX_TEXTURE_SIZE);
  bool ownLevels = false;
  if (pixels_.IsEmpty()) {
    UploadWhole(Bitmap(1, 1, kWhitePixel));
  } else if (size_.x > limit || size_.y > limit) {
    const Int2 drawn = glm::min(size_, Int2(limit));
    LogInfo("{}: a picture of {} x {} is drawn at {} x {}, the most that the graphics device takes", name, size_.x,
            size_.y, drawn.x, drawn.y);
    UploadFitting(Scaled(pixels_, drawn.x, drawn.y, ScaleFilter::Average), name);
  } else if (UploadFitting(pixels_, name)) {
    ownLevels = !smaller_.empty();
    for (int level = 1; level <= std::ssize(smaller_); ++level) {
      ownLevels = UploadWhole(smaller_[level - 1], level) && ownLevels;
    }
  }
  if (file_) {
    pixels_ = {};
    smaller_.clear();
    heldAhead_.reset();
  }
  uploaded_ = true;
  mipmapsStale_ = !ownLevels;
}

void Texture::Bind() const {
  if (!texture_) {
    texture_.Create(GpuHandle::Kind::Texture);
    uploaded_ = false;
  }
  glBindTexture(GL_TEXTURE_2D, texture_.Name());
  if (!uploaded_) Upload();
  ApplySampling(GL_TEXTURE_2D);
}

namespace {

/// Who reads textures in the screen's pictures. The screen is drawn on one thread.
struct ScreenReading {
  std::uint64_t picture = 1;    ///< Numbers the pictures of the screen as they begin.
  std::uint64_t byCameras = 0;  ///< The last picture that the cameras drew.
  bool overlaysReading = false;
};

ScreenReading& Reading() {
  static ScreenReading reading;
  return reading;
}

}  // namespace

void Texture::NoteRead() const {
  const ScreenReading& reading = Reading();
  (reading.overlaysReading ? readByOverlays_ : readByOthers_) = reading.picture;
  everRead_ = true;
}

void Texture::BeginScreenPicture(bool byCameras) {
  ScreenReading& reading = Reading();
  ++reading.picture;
  if (byCameras) reading.byCameras = reading.picture;
}

Texture::OverlaysReading::OverlaysReading() : before_(std::exchange(Reading().overlaysReading, true)) {}

Texture::OverlaysReading::~OverlaysReading() { Reading().overlaysReading = before_; }

void Texture::MarkNewPixels() const {
  // What is read between pictures, as by a pass into a render texture, counts as read by the one drawn last.
  const ScreenReading& reading = Reading();
  const bool overlaysAlone = !everRead_ || (readByOverlays_ == reading.picture && readByOthers_ < reading.byCameras);
  if (overlaysAlone) {
    MarkInterfaceChanged();
  } else {
    MarkPictureChanged();
  }
}

void Texture::ApplySampling(unsigned target) const {
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, MinifyingFilter(filterMode, mipmaps));
  const FilterMode larger = filterModeLarger.Get().value_or(filterMode);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER,
                  larger == FilterMode::Point || larger == FilterMode::PointBetweenLevels ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, ToGl(wrapMode));
  glTexParameteri(target, GL_TEXTURE_WRAP_T, ToGl(wrapModeV.Get().value_or(wrapMode)));
  if (mipmaps && std::exchange(mipmapsStale_, false)) glGenerateMipmap(target);
}

void Texture::OnDestroyed() { texture_.Release(); }

}  // namespace veltora
