#pragma once

#include <vector>

#include "engine/system/platform.h"

namespace veltora {

template <class T>
class TypeBuilder;

/// An authored list of the platforms to leave out, or of the only ones to let through.
struct PlatformFilter {
  enum class FilterType { None, Exclude, Only };

  FilterType filter = FilterType::None;
  std::vector<Platform> platFormList;

  /// Whether the running platform passes.
  bool CheckPlatform() const;
  explicit operator bool() const { return CheckPlatform(); }

  static void Describe(TypeBuilder<PlatformFilter>& type);
};

}  // namespace veltora
