#pragma once

#include "engine/core/asset.h"

namespace veltora {

class Importers;

/// The contents of a text or data file.
class TextAsset final : public Asset {
 public:
  std::string text;  ///< Without a byte-order mark; a ".bytes" file is kept exactly as it is.

  static void AddImporters(Importers& importers);
  static void Describe(TypeBuilder<TextAsset>& type);
};

}  // namespace veltora
