#pragma once
// The game's design screen: 640 x 1136 points in portrait, origin at the lower left. Every screen
// is laid out in these points; the engine scales them to the window (exact fit).

#include "engine/Geometry.h"

inline constexpr float kDesignWidth = 640;
inline constexpr float kDesignHeight = 1136;
inline constexpr engine::Size kDesignSize{kDesignWidth, kDesignHeight};
