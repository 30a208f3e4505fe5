/*
 * Turns a rendered picture into a finished one: a single draw grades the source into its
 * destination, after the passes that blur its bright parts when bloom is on. The two bloom targets
 * are kept in a slot rather than in a profile, so a bloom result holds only until the next one is
 * drawn.
 */
#include "engine/render/effects/post_process_profile.h"

#include "engine/core/type_builder.h"
#include "engine/render/drawing/painter.h"

namespace veltora {
namespace {

struct BloomTargets {
  Ref<RenderTexture> first = MakeAsset<RenderTexture>();
  Ref<RenderTexture> second = MakeAsset<RenderTexture>();
};

/// The bright parts, blurred at a quarter of the size.
Ref<Texture> Bloom(const Ref<Texture>& source, float threshold) {
  // Copies of the two references, so the swaps below leave the slot's own order as it was.
  auto [current, spare] = Slot<BloomTargets>();
  current->size = spare->size = source->Size() / 4;
  Material blur("Hidden/Blur");
  blur.SetFloat("_Spread", 1);
  blur.SetFloat("_Threshold", threshold);
  Blit(source, *current, &blur);
  blur.SetFloat("_Threshold", 0);
  for (const float spread : {0.5f, 1.5f, 2.5f}) {
    blur.SetFloat("_Spread", spread);
    Blit(current, *spare, &blur);
    // What was just written becomes the next pass's source, so no pass reads the target it draws
    // into. After three swaps the result is in the slot's `second`.
    std::swap(current, spare);
  }
  return current;
}

}  // namespace

void PostProcessProfile::AddLook(PictureFingerprint& look) const {
  look.Add(Id(), exposure, contrast, saturation, tint, vignette, bloomIntensity, bloomThreshold);
}

void PostProcessProfile::Describe(TypeBuilder<PostProcessProfile>& type) {
  type.Fields(FIELD(exposure), FIELD(contrast), FIELD(saturation), FIELD(tint), FIELD(vignette), FIELD(bloomIntensity),
              FIELD(bloomThreshold));
}

// Neither exposure nor a changed `bloomThreshold` asks for a pass; the threshold matters only once
// there is bloom.
bool PostProcessProfile::NeedsPass() const {
  return contrast != 1 || saturation != 1 || tint != kWhite || vignette != 0 || bloomIntensity > 0;
}

void PostProcessProfile::Apply(const Ref<Texture>& source, RenderTexture& destination, std::optional<Rect> area) const {
  Material grading("Hidden/Grading");
  if (bloomIntensity > 0) grading.SetTexture("_Bloom", Bloom(source, bloomThreshold));
  grading.SetFloat("_BloomIntensity", bloomIntensity);
  grading.SetFloat("_Contrast", contrast);
  grading.SetFloat("_Saturation", saturation);
  grading.SetFloat("_Vignette", vignette);
  grading.SetColor("_Tint", tint);
  Blit(source, destination, &grading, area);
}

}  // namespace veltora
