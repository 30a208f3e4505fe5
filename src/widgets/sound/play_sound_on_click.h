#pragma once

#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"

namespace veltora {

class AudioClip;
class SceneObject;
class AudioSource;
class Selectable;

/// The first audio source on the object or above it, when `searchInParent`; otherwise the object's own, added as a
/// plain stereo one when it has none.
Ref<AudioSource> FindInterfaceSoundSource(SceneObject& object, bool searchInParent);

/// Plays a click sound on each click and submit of its control, while the control is interactable.
class PlaySoundOnClick final : public Component, public ClickHandler, public SubmitHandler {
 public:
  Ref<AudioClip> sound;
  bool searchAudioSourceInParent = true;

  void OnClick(const PointerEvent& event) override;
  void OnSubmit() override;

  static void Describe(TypeBuilder<PlaySoundOnClick>& type);

 private:
  Ref<AudioSource> source_;
  Ref<Selectable> selectable_;
  bool isInit_ = false;
};

}  // namespace veltora
