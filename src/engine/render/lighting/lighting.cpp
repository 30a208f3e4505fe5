/*
 * Lists the fields of `Lightmap`, `LightProbe` and `Lighting` for a `TypeBuilder`; each `Describe`
 * only fills the builder it is handed and touches no lighting values, whose defaults stand with
 * the members themselves.
 */
#include "engine/render/lighting/lighting.h"

#include "engine/core/type_builder.h"

namespace veltora {

void Lightmap::Describe(TypeBuilder<Lightmap>& type) {
  type.Fields(FIELD(color), FIELD(direction), FIELD(shadowMask));
  type.Shorthand("color");
}

void LightProbe::Describe(TypeBuilder<LightProbe>& type) { type.Fields(FIELD(position), FIELD(coefficients)); }

void Lighting::Describe(TypeBuilder<Lighting>& type) {
  type.Fields(FIELD(sky), FIELD(ambientSource), FIELD(ambientColor), FIELD(ambientIntensity),
              FIELD(reflectionIntensity));
  type.Fields(FIELD(fog), FIELD(fogMode), FIELD(fogColor), FIELD(fogDensity), FIELD(fogStart), FIELD(fogEnd));
  type.Fields(FIELD(lightmaps), FIELD(lightmapIntensity), FIELD(lightmapsMode), FIELD(lightProbes));
}

}  // namespace veltora
