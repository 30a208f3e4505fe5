#pragma once

#include <optional>
#include <string>

#include "engine/core/geometry.h"

// What input needs of the window system.
namespace veltora {

/// Passes the window's events to `Input()` from now on.
void ConnectWindowInput();

/// The system's clipboard; without a window, one of the application's own.
std::string ClipboardText();
void SetClipboardText(const std::string& text);

/// Asks for typed text (and a soft keyboard, where there is one). An input method shows its choices beside `caret`,
/// given in screen pixels.
void BeginTextEntry(Rect caret);
void EndTextEntry();

}  // namespace veltora
