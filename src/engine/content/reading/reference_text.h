#pragma once

#include <string_view>

#include "engine/core/type_info.h"

namespace veltora {

/// "Blinker", or "Blinker#2" for the second component of that type on an object.
struct ComponentKey {
  const TypeInfo* type = nullptr;  ///< Null when the text names no registered type.
  int ordinal = 1;

  static ComponentKey Parse(std::string_view text);
};

/// The pieces of a reference, which view the text that was parsed.
struct ReferenceText {
  enum class Start {
    Here,        ///< "./Child", "../Sibling"
    SceneTop,    ///< "/Root/Child"
    Name,        ///< "#name/Child"
    OtherScene,  ///< "scene#name/Child"
    File,        ///< "@path#name/Child"
  };

  Start start = Start::Here;
  std::string_view file;  ///< The path, or the other scene's name.
  std::string_view name;
  std::string_view steps;  ///< Child names, "." and "..", parted by slashes.
  ComponentKey component;

  /// Throws for a text that is no reference.
  static ReferenceText Parse(std::string_view text);
  /// Whether the text begins as references within one scene and to files do.
  static bool Resembles(std::string_view text);
};

/// What a field, or an argument, is able to point to.
struct Wanted {
  FunctionRef<bool(const Object&)> accepts;
  const TypeInfo* type;  ///< Null when no one type describes it.
  FunctionRef<std::string()> describe;
};

}  // namespace veltora
