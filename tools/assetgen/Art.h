#pragma once
// Draws one picture from its "art" block of the manifest: {"style": NAME, ...parameters}. Every
// style is deterministic: the same parameters give the same pixels (random details come from a
// generator seeded by the parameters).

#include "Canvas.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace assetgen {

/// Throws std::runtime_error for an unknown style or a bad parameter.
void drawArt(Canvas& canvas, const nlohmann::json& art);

/// The names of every known style, for error messages.
std::vector<std::string> artStyles();

}  // namespace assetgen
