/*
 * Registers the mask's one field, showGraphic, with the type system.
 */
#include "engine/ui/canvas/masks.h"

#include "engine/core/type_builder.h"

namespace veltora {

void Mask::Describe(TypeBuilder<Mask>& type) { type.Fields(FIELD(showGraphic)); }

}  // namespace veltora
