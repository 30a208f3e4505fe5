#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>

#include "engine/render/screen/screen.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/text/label.h"

namespace veltora {

/// A window's size, and the size of the interface that the person chose.
struct ScreenShape {
  Int2 size;
  float interfaceSize = 1;
};

/// The interface size that the person chose, on every canvas.
inline void SetInterfaceSize(float size) {
  for (const Ref<CanvasScaler>& scaler : FindAll<CanvasScaler>()) scaler->scaleFactor = size;
}

/// Where a check was made, for its message: "at 800x600 in fr at 1.2".
inline std::string Where(const char* language, const ScreenShape& shape) {
  return fmt::format("at {}x{} in {} at {}", shape.size.x, shape.size.y, language, shape.interfaceSize);
}

inline bool Within(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.Max().x <= outer.Max().x + 0.5f &&
         inner.Max().y <= outer.Max().y + 0.5f;
}

/// Whether a label shows all of its text inside its own rectangle, none of it cut off or running out.
inline bool ShowsWhole(LabelBase& label) {
  const TextLayout& layout = label.Layout();
  const Rect room = label.GetRectangle().LocalRect();
  return std::ranges::none_of(layout.characters, [](const TextLayout::Character& c) { return c.line < 0; }) &&
         std::ranges::all_of(layout.lines, [&](const TextLayout::Line& line) { return Within(line.box, room); });
}

inline void TakeShape(const ScreenShape& shape) {
  SetInterfaceSize(shape.interfaceSize);
  Slot<Screen>().SetSize(shape.size);
}

/// Runs `check` in English and in French on a screen of each shape, each taken and then given time by `settle`.
inline void InEachLanguageAndShape(std::span<const ScreenShape> shapes, const std::function<void()>& settle,
                                   const std::function<void(const char* language, const ScreenShape&)>& check) {
  for (const char* language : {"en", "fr"}) {
    if (!Localization().SetCurrentLanguage(language)) {
      ADD_FAILURE() << "No language " << language;
      return;
    }
    for (const ScreenShape& shape : shapes) {
      TakeShape(shape);
      settle();
      check(language, shape);
    }
  }
}

}  // namespace veltora
