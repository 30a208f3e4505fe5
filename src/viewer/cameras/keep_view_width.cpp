#include "viewer/cameras/keep_view_width.h"

#include "engine/core/type_builder.h"
#include "engine/render/components/camera.h"

namespace veltora {

void KeepViewWidth::Describe(TypeBuilder<KeepViewWidth>& type) { type.Fields(FIELD(narrowestAspect)); }

void KeepViewWidth::OnStarted() { authoredFieldOfView_ = Require<Camera>().fieldOfView; }

void KeepViewWidth::OnLateFrame() {
  if (!authoredFieldOfView_) return;
  Camera& camera = Require<Camera>();
  const float halfHeight = std::tan(glm::radians(*authoredFieldOfView_) / 2);
  camera.fieldOfView = 2 * glm::degrees(std::atan(halfHeight * std::max(narrowestAspect / camera.Aspect(), 1.0f)));
}

}  // namespace veltora
