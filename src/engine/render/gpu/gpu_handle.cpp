/*
 * Ties each driver object to the life of the context that made it, and asks that context what it
 * can hold. `Create` notes the context's life beside the name, and `Release` deletes the name only
 * while that life lasts, since a later context could give the same number to another object.
 * Limits are likewise remembered for one context at a time.
 */
#include "engine/render/gpu/gpu_handle.h"

#include <GLES3/gl3.h>

#include <atomic>
#include <map>

#include "engine/core/slots.h"
#include "engine/render/screen/window.h"

namespace veltora {
namespace {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): a process-wide count
std::atomic<int> liveHandles = 0;

/// Reads the driver's error flags away, of which it keeps one of each kind, and says whether one was for memory.
bool ReadGpuErrors() {
  bool outOfMemory = false;
  // The bound ends the loop even if the driver never stops reporting errors.
  for (int i = 0; i < 16; ++i) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    outOfMemory = outOfMemory || error == GL_OUT_OF_MEMORY;
  }
  return outOfMemory;
}

}  // namespace

// Takes nothing from `other`: the handle just lets go of its own object, and assigning it to
// itself keeps it.
GpuHandle& GpuHandle::operator=(const GpuHandle& other) {
  if (this != &other) Release();
  return *this;
}

unsigned GpuHandle::Create(Kind kind) {
  // Must come before `context_` is replaced, because the old name is judged by the context that
  // made it.
  Release();
  Window& window = Slot<Window>();
  window.RequireContext();
  context_ = window.ContextLife();
  kind_ = kind;
  switch (kind) {
    case Kind::Texture:
      glGenTextures(1, &name_);
      break;
    case Kind::Buffer:
      glGenBuffers(1, &name_);
      break;
    case Kind::VertexArray:
      glGenVertexArrays(1, &name_);
      break;
    case Kind::Framebuffer:
      glGenFramebuffers(1, &name_);
      break;
    case Kind::Renderbuffer:
      glGenRenderbuffers(1, &name_);
      break;
    case Kind::Program:
      name_ = glCreateProgram();
      break;
    case Kind::Query:
      glGenQueries(1, &name_);
      break;
  }
  if (name_ != 0) ++liveHandles;
  return name_;
}

int GpuHandle::LiveCount() { return liveHandles; }

void GpuHandle::Release() {
  // Counted down before the context is checked, so objects that went with their context leave the
  // count too.
  if (name_ != 0) --liveHandles;
  if (!*this) {
    name_ = 0;  // The context took its objects along.
    return;
  }
  switch (kind_) {
    case Kind::Texture:
      glDeleteTextures(1, &name_);
      break;
    case Kind::Buffer:
      glDeleteBuffers(1, &name_);
      break;
    case Kind::VertexArray:
      glDeleteVertexArrays(1, &name_);
      break;
    case Kind::Framebuffer:
      glDeleteFramebuffers(1, &name_);
      break;
    case Kind::Renderbuffer:
      glDeleteRenderbuffers(1, &name_);
      break;
    case Kind::Program:
      glDeleteProgram(name_);
      break;
    case Kind::Query:
      glDeleteQueries(1, &name_);
      break;
  }
  // From here the handle reads as false, so releasing it again, as the destructor does, deletes
  // nothing.
  context_.reset();
  name_ = 0;
}

bool GpuMade(const std::function<void()>& make) {
  ReadGpuErrors();
  make();
  return !ReadGpuErrors();
}

std::optional<Int2> LargestGpuMade(Int2 wanted, const std::function<void(Int2)>& make) {
  // Each side halves on its own and stops at 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
  for (Int2 size = glm::max(wanted, Int2(1));; size = glm::max(size / 2, Int2(1))) {
    if (GpuMade([&] { make(size); })) return size;
    if (size == Int2(1)) return std::nullopt;
  }
}

namespace {

std::map<unsigned, int>& LimitCaps() {
  static std::map<unsigned, int> caps;
  return caps;
}

}  // namespace

int GpuLimit(unsigned name) {
  Window& window = Slot<Window>();
  window.RequireContext();
  // A context's limits never change, and asking the driver in a frame can make it wait for the frames before.
  static std::weak_ptr<void> readFor;
  static std::map<unsigned, int> read;
  if (const std::shared_ptr<void> context = window.ContextLife().lock(); readFor.lock() != context) {
    read.clear();
    readFor = context;
  }
  // The 0 stays if the driver does not know the name, as `glGetIntegerv` then writes nothing.
  const auto [known, isNew] = read.try_emplace(name, 0);
  if (isNew) glGetIntegerv(name, &known->second);
  const int value = known->second;
  // The cap is applied to the answer, not to the remembered value, so the driver's own limit is
  // back as soon as the cap ends.
  const auto cap = LimitCaps().find(name);
  return cap != LimitCaps().end() ? std::min(value, cap->second) : value;
}

GpuLimitCap::GpuLimitCap(unsigned name, int most) : name_(name) {
  std::map<unsigned, int>& caps = LimitCaps();
  if (const auto held = caps.find(name); held != caps.end()) before_ = held->second;
  // A cap inside another can only tighten it: 8 within 4 stays 4. Each puts back what it found, so
  // caps on one name must end in the reverse order of their making.
  caps[name] = before_ ? std::min(*before_, most) : most;
}

GpuLimitCap::~GpuLimitCap() {
  if (before_) {
    LimitCaps()[name_] = *before_;
  } else {
    LimitCaps().erase(name_);
  }
}

}  // namespace veltora
