#pragma once

#include "engine/core/type_builder.h"

namespace veltora {

/// The path of a built-in resource. Content may write just the path.
struct ResourcesFields {
  std::string path;

  static void Describe(TypeBuilder<ResourcesFields>& type) {
    type.Fields(FIELD(path));
    type.Shorthand("path");
  }
};

}  // namespace veltora
