#pragma once

#include "engine/core/asset.h"
#include "engine/text/font_family.h"

namespace veltora {

class Importers;

/// A font file, or one of the installed fonts as "@builtin/Roboto-Medium".
class Font final : public Asset {
 public:
  FontFamily family;

  explicit Font(FontFamily faces) : family(std::move(faces)) {}
  static void AddImporters(Importers& importers);
};

}  // namespace veltora
