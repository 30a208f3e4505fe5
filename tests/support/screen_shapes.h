#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "engine/render/screen/screen.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/canvas.h"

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
