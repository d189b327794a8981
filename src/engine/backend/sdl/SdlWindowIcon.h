#pragma once
// The window's own icon (what the taskbar and the window switcher show), from the generated
// assets: the same picture the desktop entry's icon theme holds. Main thread; after the window
// exists.

#include <SDL.h>

namespace engine {

/// The name of the icon picture under the resource root.
extern const char* const kWindowIconName;

/// Sets the window's icon from the assets; false (and one log line) when the picture is missing
/// or does not load, and the window keeps the desktop's default icon.
bool setWindowIconFromAssets(SDL_Window* window);

}  // namespace engine
