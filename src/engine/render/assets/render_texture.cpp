/*
 * Gives a texture that can be drawn into and then sampled, read back or copied. The fields only
 * state a wish: Allocate makes the storage on first use and again when the size or the cube flag
 * has changed, and the binding methods call it first. With more than one sample, drawing goes to
 * separate buffers, and unresolvedFace_ remembers the face they belong to until Resolve averages
 * them into the texture. Bind and BindForReading therefore resolve before they bind the texture.
 */
#include "engine/render/assets/render_texture.h"

#include <GLES3/gl3.h>

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/render/gpu/gpu_handle.h"

namespace veltora {
namespace {

/// Gives the framebuffer bound for drawing a new buffer.
void AttachBuffer(GpuHandle& buffer, GLenum attachment, Int2 size, int samples) {
  glBindRenderbuffer(GL_RENDERBUFFER, buffer.Create(GpuHandle::Kind::Renderbuffer));
  const GLenum format = attachment == GL_COLOR_ATTACHMENT0 ? GL_RGBA8 : GL_DEPTH24_STENCIL8;
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer.Name());
}

/// A texture is often first used, or resolved, while a painter is at work on another; this leaves it undisturbed.
class KeptDrawingState {
 public:
  KeptDrawingState() : scissor_(glIsEnabled(GL_SCISSOR_TEST)) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer_);
    // Clears and blits are cut to the scissor rectangle, so one left on by a painter could leave
    // part of the target untouched.
    glDisable(GL_SCISSOR_TEST);
  }
  ~KeptDrawingState() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    if (scissor_) glEnable(GL_SCISSOR_TEST);
  }

 private:
  GLint framebuffer_ = 0;
  bool scissor_;
};

/// The widest target that the device draws into: a texture, with its depth in a buffer beside it.
int LargestSide(bool cube) {
  return std::min(GpuLimit(cube ? GL_MAX_CUBE_MAP_TEXTURE_SIZE : GL_MAX_TEXTURE_SIZE),
                  GpuLimit(GL_MAX_RENDERBUFFER_SIZE));
}

void ClearAll() {
  constexpr GLfloat kTransparent[4] = {};
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearBufferfv(GL_COLOR, 0, kTransparent);
}

void ClearDepth() {
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearBufferfi(GL_DEPTH_STENCIL, 0, 1, 0);
}

}  // namespace

void RenderTexture::Describe(TypeBuilder<RenderTexture>& type) {
  type.Base<Texture>();
  type.Fields(FIELD(size), FIELD(samples), FIELD(cube));
}

RenderTexture::RenderTexture() {
  mipmaps = false;
  wrapMode = WrapMode::Clamp;
}

RenderTexture::RenderTexture(Int2 pixelSize, int sampleCount) : RenderTexture() {
  size = pixelSize;
  samples = sampleCount;
}

// A cube takes both sides from x, and no side is below 1: a size of 256 x 0 gives 256 x 256 for a
// cube and 256 x 1 otherwise.
Int2 RenderTexture::WantedSize() const { return glm::max(cube ? Int2(size.x) : size, Int2(1)); }

Int2 RenderTexture::Size() const {
  const Int2 wanted = WantedSize();
  // Before allocation, or after a change of the size or cube field, this is the wish. Afterwards
  // it is the size drawn at, which is smaller where memory was short.
  return texture_ && allocatedSize_ == wanted && allocatedCube_ == cube ? drawnSize_ : wanted;
}

void RenderTexture::AttachFace(unsigned framebufferTarget, int face) const {
  glBindFramebuffer(framebufferTarget, framebuffer_.Name());
  // A flat texture stays attached from its allocation. A cube shares one framebuffer between six
  // faces, so the face is attached each time.
  if (!cube) return;
  glFramebufferTexture2D(framebufferTarget, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + Clamp(face, 0, 5),
                         texture_.Name(), 0);
}

Int2 RenderTexture::LargestDrawable(Int2 wanted) {
  wanted = glm::max(wanted, Int2(1));
  // A driver that names no limit is taken at its word.
  const double side = LargestSide(false);
  const double pixels = static_cast<double>(wanted.x) * wanted.y;
  const double bySide = side > 0 ? side / std::max(wanted.x, wanted.y) : 1.0;
  // Area falls with the square of the scale, hence the root. With a side limit of 4096, 8192 x
  // 2048 shrinks by 0.5 to 4096 x 1024, if the pixel limit allows it.
  const double shrink = std::min({1.0, bySide, std::sqrt(static_cast<double>(Bitmap::kMaxPixels) / pixels)});
  if (shrink >= 1) return wanted;
  return glm::max(Int2(FloorToInt(wanted.x * shrink), FloorToInt(wanted.y * shrink)), Int2(1));
}

void RenderTexture::Allocate() const {
  const Int2 wanted = WantedSize();
  if (texture_ && allocatedSize_ == wanted && allocatedCube_ == cube) return;
  const int limit = LargestSide(cube);
  if (Width() > limit || Height() > limit || std::int64_t{Width()} * Height() > Bitmap::kMaxPixels) {
    throw Error("A render texture of {} x {} is too large for this device", Width(), Height());
  }
  const KeptDrawingState kept;
  allocatedSize_ = drawnSize_ = wanted;
  allocatedCube_ = cube;
  unresolvedFace_.reset();
  // Released because they belong to the old size; BindForDrawing makes them again when it needs
  // them and finds them missing.
  depth_.Release();
  sampledFramebuffer_.Release();
  mipmapsStale_ = true;

  glBindTexture(cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, texture_.Create(GpuHandle::Kind::Texture));
  if (depthOnly) return AllocateDepthOnly();
  const GLenum firstFace = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : GL_TEXTURE_2D;
  const int faces = cube ? 6 : 1;
  // Each attempt makes all the faces, so those of a cube end at one common size.
  const std::optional<Int2> made = LargestGpuMade(wanted, [&](Int2 tried) {
    for (int face = 0; face < faces; ++face) {
      glTexImage2D(firstFace + face, 0, GL_RGBA8, tried.x, tried.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
  });
  const std::string shown = name.empty() ? std::string("A render texture") : name;
  if (!made) {
    LogError("{}: the graphics device has no memory for a render texture of {} x {}, nor for one pixel", shown,
             wanted.x, wanted.y);
  } else if (*made != wanted) {
    LogWarning("{}: the graphics device has no memory for a render texture of {} x {}, so it is drawn at {} x {}",
               shown, wanted.x, wanted.y, made->x, made->y);
    drawnSize_ = *made;
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_.Create(GpuHandle::Kind::Framebuffer));
  for (int face = 0; face < faces; ++face) {
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, firstFace + face, texture_.Name(), 0);
    ClearAll();
  }
}

void RenderTexture::AllocateDepthOnly() const {
  // Floats, which the software rasteriser compares as they are: it converts a 16-bit depth at every tap, and a
  // softly shadowed frame took a sixth longer with it. The pictures are the same.
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT32F, Width(), Height());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_.Create(GpuHandle::Kind::Framebuffer));
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_.Name(), 0);
}

void RenderTexture::AllocateMultisampled() {
  // Allocate releases the framebuffer when the size changes, so a missing one also stands for a
  // wrong size. The samples asked for are compared, not the capped count: asking for 8 on a device
  // that allows 4 would otherwise remake the buffers on each call.
  if (sampledFramebuffer_ && allocatedSamples_ == samples) return;
  allocatedSamples_ = samples;
  const int count = std::min(samples, GpuLimit(GL_MAX_SAMPLES));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sampledFramebuffer_.Create(GpuHandle::Kind::Framebuffer));
  AttachBuffer(sampledColor_, GL_COLOR_ATTACHMENT0, Size(), count);
  AttachBuffer(sampledDepth_, GL_DEPTH_STENCIL_ATTACHMENT, Size(), count);
  // This comes first because it also switches off the scissor test, which ClearAll leaves alone.
  ClearDepth();
  ClearAll();
}

void RenderTexture::BindForDrawing(int face) {
  Allocate();
  // The sampled buffers serve one face at a time, so those of another face are averaged into the
  // texture before they are reused. Further drawing on the same face goes on over its samples.
  if (samples <= 1 || unresolvedFace_ != face) Resolve();
  mipmapsStale_ = true;
  MarkPixelsDrawn();
  if (samples > 1) {
    AllocateMultisampled();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sampledFramebuffer_.Name());
    unresolvedFace_ = face;
    return;
  }
  AttachFace(GL_DRAW_FRAMEBUFFER, face);
  if (depth_ || depthOnly) return;
  AttachBuffer(depth_, GL_DEPTH_STENCIL_ATTACHMENT, Size(), 0);
  ClearDepth();
}

void RenderTexture::Resolve() const {
  if (!unresolvedFace_) return;
  const KeptDrawingState kept;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sampledFramebuffer_.Name());
  AttachFace(GL_DRAW_FRAMEBUFFER, *unresolvedFace_);
  unresolvedFace_.reset();
  glBlitFramebuffer(0, 0, Width(), Height(), 0, 0, Width(), Height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void RenderTexture::BindForReading(int face) const {
  Allocate();
  // Resolving leaves the sampled framebuffer bound for reading, so the face is attached after it.
  Resolve();
  AttachFace(GL_READ_FRAMEBUFFER, face);
}

void RenderTexture::Bind() const {
  Allocate();
  Resolve();
  const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  glBindTexture(target, texture_.Name());
  ApplySampling(target);
}

void RenderTexture::CopyTo(RenderTexture& copy, int face) const {
  const KeptDrawingState kept;
  // The samples stay where they are, to be drawn on and averaged again. Reading a face of a cube attaches it, so
  // it must be the face being drawn.
  const std::optional<int> unresolved = unresolvedFace_;
  BindForReading(face);
  unresolvedFace_ = unresolved;
  copy.cube = false;
  copy.samples = 1;
  // This is the size really drawn, not the wish. The fields must be set before Allocate, which
  // reads them.
  copy.size = Size();
  copy.Allocate();
  // A fresh allocation puts the former framebuffer back when it is done, so the copy is bound only
  // now.
  copy.AttachFace(GL_DRAW_FRAMEBUFFER, 0);
  copy.mipmapsStale_ = true;
  copy.MarkPixelsDrawn();
  glBlitFramebuffer(0, 0, Width(), Height(), 0, 0, Width(), Height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

Bitmap RenderTexture::ReadFace(int face) const {
  BindForReading(face);
  Bitmap pixels(Width(), Height());
  // Rows come bottom first, as glReadPixels starts at the lower left corner.
  glReadPixels(0, 0, Width(), Height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.Pixels().data());
  return pixels;
}

}  // namespace veltora
