/*
 * Builds the outline of an object and its children, in a colour that swings between two others
 * with the clock.
 */
#include "engine/render/components/highlighter.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/render/components/enabled_set.h"
#include "engine/render/components/renderer.h"
#include "engine/render/components/scene_stage.h"
#include "engine/scene/scene_object.h"

namespace veltora {

void Highlighter::Describe(TypeBuilder<Highlighter>& type) { type.Fields(FIELD(seeThrough)); }

void Highlighter::OnEnabled() { Slot<EnabledSet<Highlighter>>().insert(this); }
void Highlighter::OnDisabled() { Slot<EnabledSet<Highlighter>>().erase(this); }

void Highlighter::FlashingOn(Color from, Color to, float frequency) {
  flashing_ = true;
  from_ = from;
  to_ = to;
  frequency_ = frequency;
}

// Does not look at flashing_; that is for the caller to ask.
Outline Highlighter::CurrentOutline(int cullingMask) {
  const auto turn = static_cast<float>(std::fmod(Clock().UnscaledTime() * frequency_, 1.0));
  // The cosine eases both ends: turn 0 gives from_, 0.25 the midpoint and 0.5 to_.
  Outline outline{.color = Lerp(from_, to_, 0.5f - 0.5f * std::cos(2 * kPi * turn)), .seeThrough = seeThrough};
  for (const Ref<Renderer>& renderer : Owner().GetAllInChildren<Renderer>()) {
    // The mask is held against each renderer's own layer, so children may be left out singly.
    if (Slot<EnabledSet<Renderer>>().contains(renderer) && HasLayer(cullingMask, renderer->Owner().layer)) {
      renderer->AddItems(outline.items);
    }
  }
  return outline;
}

}  // namespace veltora
