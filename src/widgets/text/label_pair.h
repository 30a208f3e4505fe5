#pragma once

#include "engine/ui/text/label.h"

namespace veltora {

/// Two labels for one text, a plain and a rich one, of which content may leave out either.
struct LabelPair {
  Ref<LabelBase> first, second;

  /// That of the first label that exists.
  std::string Text() const {
    if (first) return first->Text();
    return second ? second->Text() : std::string();
  }
  void SetText(const std::string& text) const {
    if (first) first->SetText(text);
    if (second) second->SetText(text);
  }
};

}  // namespace veltora
