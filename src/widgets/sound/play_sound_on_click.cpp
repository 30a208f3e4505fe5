/*
 * Plays a clip through an audio source that is looked up, or added, on the first click or submit;
 * a click runs the submit path, so both share one check.
 */
#include "widgets/sound/play_sound_on_click.h"

#include "engine/core/type_builder.h"
#include "engine/playback/audio_source.h"
#include "engine/ui/controls/selectable.h"

namespace veltora {

Ref<AudioSource> FindInterfaceSoundSource(SceneObject& object, bool searchInParent) {
  // This branch adds nothing: with no source above, the control stays silent.
  if (searchInParent) return object.GetInParents<AudioSource>(Search::WithInactive);
  if (const Ref<AudioSource> own = object.Get<AudioSource>()) return own;
  return object.Add<AudioSource>([](AudioSource& added) {
    added.playOnEnable = false;
    added.spatialBlend = 0;
  });
}

void PlaySoundOnClick::Describe(TypeBuilder<PlaySoundOnClick>& type) {
  type.Fields(FIELD(sound), FIELD(searchAudioSourceInParent));
}

void PlaySoundOnClick::OnClick(const PointerEvent&) { OnSubmit(); }

void PlaySoundOnClick::OnSubmit() {
  // The lookup runs once, even if it finds nothing, so a source or control added later is not
  // picked up.
  if (!std::exchange(isInit_, true)) {
    selectable_ = Get<Selectable>();
    source_ = FindInterfaceSoundSource(Owner(), searchAudioSourceInParent);
  }
  if (source_ && sound && (!selectable_ || selectable_->Interactable())) source_->PlayOneShot(sound);
}

}  // namespace veltora
