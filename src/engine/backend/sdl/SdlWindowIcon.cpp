/*
 * Finds the icon under the resource root, loads it with SDL_image and gives it to the window,
 * logging a line if there is no usable picture.
 */
#include "engine/backend/sdl/SdlWindowIcon.h"

#include <SDL_image.h>

#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

const char* const kWindowIconName = "icons/hicolor/128x128/apps/tarvek.ulmora.pomuta.png";

bool setWindowIconFromAssets(SDL_Window* window) {
    if (window == nullptr)
        return false;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(kWindowIconName);
    SDL_Surface* icon = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (icon == nullptr) {
        log(std::string{"video: no window icon ("} + kWindowIconName +
            (path.empty() ? " is missing" : " does not load") + ")");
        return false;
    }
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon, so the surface can be freed here.
    SDL_FreeSurface(icon);
    return true;
}

}  // namespace engine
