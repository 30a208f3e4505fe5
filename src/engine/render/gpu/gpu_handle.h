#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/maths.h"

namespace veltora {

/// Owns one object of the graphics driver. It reads as false before it is made and after its context has gone, so
/// an asset may outlive the context. Copies start empty: each owner uploads its own data.
class GpuHandle {
 public:
  enum class Kind { Texture, Buffer, VertexArray, Framebuffer, Renderbuffer, Program, Query };

  GpuHandle() = default;
  GpuHandle(const GpuHandle&) {}
  GpuHandle& operator=(const GpuHandle&);
  ~GpuHandle() { Release(); }

  /// Replaces what it held, and makes the graphics context if there is none yet.
  unsigned Create(Kind kind);
  void Release();

  explicit operator bool() const { return !context_.expired(); }
  unsigned Name() const { return name_; }
  /// How many driver objects the handles hold, for tests that show that nothing is left behind.
  static int LiveCount();

 private:
  Kind kind_ = Kind::Texture;
  unsigned name_ = 0;
  std::weak_ptr<void> context_;
};

/// A limit of the driver, such as GL_MAX_SAMPLES, or less while a `GpuLimitCap` holds it down.
int GpuLimit(unsigned name);

/// While it lives, `GpuLimit(name)` says at most `most`, as a device that allows no more would; the engine keeps
/// within it as it keeps within such a device's. Main thread only.
class GpuLimitCap {
 public:
  GpuLimitCap(unsigned name, int most);
  ~GpuLimitCap();
  GpuLimitCap(const GpuLimitCap&) = delete;
  GpuLimitCap& operator=(const GpuLimitCap&) = delete;

 private:
  unsigned name_;
  std::optional<int> before_;
};

/// Makes the driver's storage for a texture or buffer with `make`, and says whether the driver had the memory for it:
/// one that refuses leaves the object without storage, which must not be drawn from. Errors left from before are
/// read away first, so that they are not taken for this one's.
bool GpuMade(const std::function<void()>& make);

/// The largest of `wanted` and its halves, quarters and so on down to 1 x 1 for which `make` has the driver make its
/// storage (as `GpuMade` tells), tried in that order; none when the driver refuses even one pixel. What is made at
/// a size that is not wanted must be said, and drawn at that size: storage refused would be drawn black.
std::optional<Int2> LargestGpuMade(Int2 wanted, const std::function<void(Int2)>& make);

}  // namespace veltora
