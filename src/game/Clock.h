#pragma once
// The clock seam. GameManager::getNowDate() returns source() while a source is set, so tests and
// the headless driver run on a clock of their own; an empty function restores the wall clock.
// Main thread only.

#include <cstdint>
#include <functional>

void setNowSource(std::function<int32_t()> source);
