// Rich text that content and services provide for labels.
#include "engine/text/markup.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(markup) {
  for (const bool tags : {false, true}) {
    const StyledText styled = ParseMarkup(text, tags, FontStyle::Bold);
    // Each character finds its style through the entry at its own position in styleOf, an index
    // into styles, so a shorter list would leave characters without one.
    if (styled.styleOf.size() != styled.characters.size()) throw Error("A character without a style");
    for (const int style : styled.styleOf) {
      if (style < 0 || static_cast<std::size_t>(style) >= styled.styles.size()) throw Error("A style out of range");
    }
  }
  StripMarkup(text);
}
