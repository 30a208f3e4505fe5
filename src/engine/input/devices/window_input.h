#pragma once

#include <optional>
#include <string>

#include "engine/core/geometry.h"
#include "engine/input/devices/input_event.h"

struct SDL_Keysym;

// What input needs of the window system.
namespace veltora {

/// A key as the window system reports it: by what the layout prints on it, except for the numeric pad, whose keys
/// move the caret while Num Lock is off.
KeyChanged KeyChangeOf(const SDL_Keysym& symbol, bool down);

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
