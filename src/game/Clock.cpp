#include "game/Clock.h"

#include <ctime>
#include <utility>

#include "game/CountMath.h"
#include "game/GameManager.h"

namespace {

std::function<int32_t()>& nowSource() {
    static std::function<int32_t()> source;
    return source;
}

}  // namespace

void setNowSource(std::function<int32_t()> source) {
    nowSource() = std::move(source);
}

int32_t GameManager::getNowDate() {
    if (const auto& source = nowSource())
        return source();
    // Past 2038 the wall clock no longer fits the stored dates; hold at the last one.
    return countmath::clampDate(static_cast<int64_t>(std::time(nullptr)));
}

double GameManager::getSystemTime() {
    return static_cast<double>(std::clock()) / 1000000.0;
}
