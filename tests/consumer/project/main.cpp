// Reaches a few layers of pomuta::core through their public headers.
#include "engine/FileUtils.h"

#include <cstdio>

int main() {
    engine::FileUtils::getInstance()->setWritablePath("/tmp/pomuta-consumer");
    std::printf("%s\n", engine::FileUtils::getInstance()->getWritablePath().c_str());
    return engine::FileUtils::getInstance()->getWritablePath() == "/tmp/pomuta-consumer/" ? 0 : 1;
}
