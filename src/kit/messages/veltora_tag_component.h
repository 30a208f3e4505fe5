#pragma once

#include "engine/scene/component.h"

namespace veltora {

/// Marks its object with a text by which it can be found.
class VeltoraTagComponent final : public Component {
 public:
  std::string m_Tag;

  const std::string& Tag() const { return m_Tag; }
  /// In the order of the loaded scenes and their hierarchies; an object that is marked twice comes twice.
  static std::vector<Ref<SceneObject>> GetTaggedObjects(std::string_view tag, bool includeInactive);

  static void Describe(TypeBuilder<VeltoraTagComponent>& type);
};

}  // namespace veltora
