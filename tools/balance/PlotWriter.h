#pragma once
// Draws the time series of a run with cairo: counts on a log scale above (heroes held,
// production per second, heroes lost to enemies, boosts), the small levels below (stages open,
// generator, killers), simulated days along the bottom, with axes, labels and a legend.
// A path ending in ".svg" gives an SVG, anything else a PNG.

#include <string>

#include "SimResult.h"

namespace balance {

/// False with the reason in `error` when the file cannot be written.
bool writePlot(const std::string& path, const SimResult& result, std::string* error);

}  // namespace balance
