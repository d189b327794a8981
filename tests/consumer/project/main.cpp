// Reaches a few layers of pomuta::core through their public headers.
#include "engine/FileUtils.h"
#include "game/GameManager.h"
#include "toolkit/Format.h"

#include <cstdio>

int main() {
    engine::FileUtils::getInstance()->setWritablePath("/tmp/pomuta-consumer");
    GameManager* game = getGameManager();
    game->addHeroNum(1234);
    const std::string text = getCommaStringFromNumber(game->getCurrentHeroNum());
    std::printf("%s %s\n", engine::FileUtils::getInstance()->getWritablePath().c_str(), text.c_str());
    return text == "1,234" ? 0 : 1;
}
