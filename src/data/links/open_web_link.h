#pragma once

#include "data/variables/variables.h"
#include "engine/scene/component.h"

namespace veltora {

/// Lets a hook open a URL outside the application.
class OpenWebLink final : public Component {
 public:
  std::string mUrl;
  Ref<StringVariable> mUrlVariable;  ///< Wins over `mUrl` when it is set and not empty.

  /// Does nothing when both are empty.
  void OpenUrlInExternal();
  void OpenCustomUrlInExternal(const std::string& customUrl);

  static void Describe(TypeBuilder<OpenWebLink>& type);
};

}  // namespace veltora
