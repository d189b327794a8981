#pragma once
// The time series of a run as CSV: one header line, then one row per sample with the columns
// time_s, day, heroes, prod_speed, stages_open, generator, killers, enemy_losses, boosts.
// Counts are exact integers; times and speeds are decimal numbers with a dot.

#include <ostream>

#include "SimResult.h"

namespace balance {

void writeCsv(std::ostream& out, const SimResult& result);

}  // namespace balance
