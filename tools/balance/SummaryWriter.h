#pragma once
// The short text report of a run: the settings, time to open each stage and to buy each
// generator, to the tutorial's end and to the last item, and where the heroes went (held, made,
// share lost to enemies), enemy visits, boosts and purchases.

#include <string>

#include "SimResult.h"

namespace balance {

std::string formatSummary(const SimResult& result);

/// "3d 04:05:06" for seconds since the start.
std::string formatElapsed(double seconds);
/// "12:34:56" (hours may pass 24) for time spent in the app.
std::string formatPlayTime(double seconds);
/// 1234567 as "1,234,567".
std::string formatCount(uint64_t n);

}  // namespace balance
