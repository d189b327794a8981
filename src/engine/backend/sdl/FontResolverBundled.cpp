// The browser page has no system fonts to read as files: every system-font label is drawn with
// the bundled Japanese font (FontResolver falls back to it when the lookup answers nothing).
#include "engine/backend/sdl/FontResolver.h"

namespace engine {

void FontResolver::releaseSystemFonts() {}

std::string FontResolver::findSystemFont(const std::string&) {
    return {};
}

}  // namespace engine
