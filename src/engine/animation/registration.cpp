/*
 * Registers the animation asset and component types, and a conversion that makes an
 * `AnimationClip` from a model's clip where one is asked for.
 */
#include "engine/animation/registration.h"

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/content/importers.h"
#include "engine/core/type_registry.h"
#include "engine/render/models/model_clip.h"

namespace veltora {

void RegisterAnimation(TypeRegistry& types) {
  Slot<Importers>().AddConversion<ModelClip, AnimationClip>(
      [](ModelClip& clip) { return MakeAsset<AnimationClip>(clip); });
  types.Add<AnimationClip, AnimatorController, Animator, ClipPlayer>();
}

}  // namespace veltora
