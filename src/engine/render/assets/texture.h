#pragma once

#include <future>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/picture_changes.h"
#include "engine/formats/image.h"
#include "engine/render/gpu/gpu_handle.h"

namespace veltora {

/// How a texel is read where a picture is shown smaller than its size: the nearest texel, or a mix of the four
/// nearest, of the nearest level; a mix of four of each of the two nearest levels; or the nearest texel of each of
/// them.
enum class FilterMode { Point, Bilinear, Trilinear, PointBetweenLevels };
enum class WrapMode { Repeat, Clamp, Mirror };

/// A picture that shaders can read. Rows start at the bottom. It goes to the graphics device when it is first drawn.
class Texture : public Asset {
 public:
  Drawn<FilterMode> filterMode = FilterMode::Trilinear;
  Drawn<WrapMode> wrapMode = WrapMode::Repeat;
  Drawn<std::optional<WrapMode>> wrapModeV;  ///< Where the vertical differs from `wrapMode`.
  /// Where a picture shown larger than its size is read otherwise than `filterMode` says: Point, or else a mix.
  Drawn<std::optional<FilterMode>> filterModeLarger;
  Drawn<bool> mipmaps = true;

  Texture() = default;
  explicit Texture(Bitmap pixels, bool withMipmaps = true);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture() override;

  /// Starts decoding a PNG, JPEG, TIFF or KTX2 on another thread; whatever needs the picture first waits for it.
  /// A damaged file is logged under `name` then, and reads as one white pixel. The smaller levels that a file holds
  /// are drawn in place of those made from the picture. Pictures decoded ahead hold their pixels until they are
  /// uploaded, so one waits to be decoded while those held would pass a quarter of a gigabyte, unless none is held;
  /// whatever needs a waiting picture decodes it itself.
  /// `unread` is what a damaged file reads as: white, which leaves a colour as it is, or a normal map's flat normal.
  static Ref<Texture> FromFile(std::string bytes, std::string name, Pixel unread = {255, 255, 255, 255});
  static Ref<Texture> White();

  virtual Int2 Size() const;
  int Width() const { return Size().x; }
  int Height() const { return Size().y; }
  /// False while the picture is still being decoded.
  bool IsReady() const;
  /// Waits for the picture, and says why its file could not be read; none when it could. A fault found here is left
  /// for the caller to report, with whatever it knows of where the picture came from.
  std::optional<std::string> ReadingFault() const;

  virtual Bitmap ReadPixels() const;
  void SetPixels(Bitmap pixels) { ReplacePixels(std::move(pixels)); }
  /// The same, giving back the pixels that it held, if it held any of its own, for the next picture to be made in.
  Bitmap ReplacePixels(Bitmap pixels);
  /// Replaces a part, with its lower left corner at (x, y). Only that part is uploaded.
  void Paste(const Bitmap& part, int x, int y);
  /// Grows whenever `SetPixels` or `Paste` gives it another picture, or something is drawn on it, for what is made
  /// from the picture.
  std::uint64_t PixelRevision() const { return pixelRevision_; }

  /// For the renderer: binds it to the active texture unit.
  virtual void Bind() const;
  /// For the renderer, where a texture is bound for drawing, and where what is kept from its pixels is checked: notes
  /// whether the overlays read it or something else does, a camera, a material, the sky, a probe, a shadow map, a
  /// terrain or a pass into a render texture.
  void NoteRead() const;

  /// For the screen's drawing: a picture of the screen begins, drawn by the cameras and the overlays, or by the
  /// overlays alone over what the cameras drew before.
  static void BeginScreenPicture(bool byCameras);
  /// For the screen's drawing: while one lives, the textures bound for drawing are read by the overlays.
  class OverlaysReading {
   public:
    OverlaysReading();
    OverlaysReading(const OverlaysReading&) = delete;
    OverlaysReading& operator=(const OverlaysReading&) = delete;
    ~OverlaysReading();

   private:
    bool before_;
  };

  /// The bytes of the pictures decoded ahead of their upload, or being decoded so, in the process.
  static std::int64_t BytesDecodedAhead();
  /// Textures alive in the process, render textures among them.
  static int LiveCount() { return LiveCounter<Texture>::Count(); }
  /// Whether anything has read this for drawing: until then, nothing shows it.
  bool HasBeenDrawn() const { return everRead_; }

  static void Describe(TypeBuilder<Texture>& type);

 protected:
  /// Brings the bound texture's filter, wrapping and mipmaps up to date.
  void ApplySampling(unsigned target) const;
  /// For a texture that is drawn on: its pixels are about to change.
  void MarkPixelsDrawn() { ++pixelRevision_; }
  void OnDestroyed() override;

  mutable GpuHandle texture_;
  mutable bool mipmapsStale_ = true;

 private:
  struct Decoding;
  struct HeldAhead;

  void FinishDecoding(bool logFault = true) const;
  /// Lets go of the decoding and of what it held, once its thread has stopped.
  void DropDecoding() const;
  void Upload() const;
  /// New pixels of the same size change only what the overlays draw where the screen last drawn showed this on the
  /// overlays and nowhere else, or where nothing has drawn it yet; the overlays compare what they draw with what they
  /// drew, and find it.
  void MarkNewPixels() const;

  /// A texture from a file keeps the file, which is far smaller, and lets go of its pixels once they are uploaded.
  mutable std::shared_ptr<const std::string> file_;
  mutable std::shared_ptr<Decoding> decoding_;
  mutable std::future<void> decoder_;  ///< Its thread.
  mutable Bitmap pixels_;
  /// Where `pixels_` were decoded ahead: their place among those held, until they are uploaded.
  mutable std::shared_ptr<HeldAhead> heldAhead_;
  mutable std::vector<Bitmap> smaller_;  ///< The file's own smaller levels, halving down to 1 x 1, until uploaded.
  mutable std::optional<std::string> fault_;
  Pixel unread_{255, 255, 255, 255};
  mutable Int2 size_;
  mutable bool uploaded_ = false;
  std::uint64_t pixelRevision_ = 0;
  /// The screen's pictures in which the overlays, and something else, last read this: 0 for never.
  mutable std::uint64_t readByOverlays_ = 0;
  mutable std::uint64_t readByOthers_ = 0;
  /// Whether anything has read this for drawing yet, between pictures too.
  mutable bool everRead_ = false;
  LiveCounter<Texture> live_;
};

}  // namespace veltora
