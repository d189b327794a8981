/*
 * Checks that the window icon is found through the FileUtils resource root: with the generated
 * assets it loads, while with an empty folder or a null window the call just returns false.
 */
#include "engine/backend/sdl/SdlWindowIcon.h"

#include <gtest/gtest.h>

#include "engine/FileUtils.h"
#include "support/TempDir.h"

namespace {

TEST(SdlWindowIcon, TheWindowTakesItsIconFromTheAssetsAndLivesWithoutOne) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("icon", 0, 0, 64, 114, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();

    engine::FileUtils::getInstance()->setResourceRoot(POMUTA_TEST_ASSETS);
    EXPECT_TRUE(engine::setWindowIconFromAssets(window)) << "the generated icon loads";

    testsupport::TempDir empty;
    // Moving the shared root to an empty folder is what makes the second lookup miss.
    engine::FileUtils::getInstance()->setResourceRoot(empty.str());
    EXPECT_FALSE(engine::setWindowIconFromAssets(window)) << "no icon, no failure of the window";
    EXPECT_FALSE(engine::setWindowIconFromAssets(nullptr));

    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
