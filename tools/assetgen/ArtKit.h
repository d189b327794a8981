#pragma once
// Shared drawing pieces of the art styles: the creatures, the enemies, icons, buttons. Internal to
// the generator.

#include "Canvas.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace assetgen::kit {

using Style = std::function<void(Canvas&, const nlohmann::json&)>;
std::map<std::string, Style>& registry();
struct Register {
    Register(const std::string& name, Style style) { registry()[name] = std::move(style); }
};

// Parameter readers with defaults; a present parameter of the wrong type throws. Every reader
// notes the key as used, so that drawArt can refuse a parameter the style never reads (a typo).
void markUsed(const char* key);
std::string str(const nlohmann::json& art, const char* key, const std::string& def = "");
double num(const nlohmann::json& art, const char* key, double def = 0);
int integer(const nlohmann::json& art, const char* key, int def = 0);
Rgba color(const nlohmann::json& art, const char* key, const std::string& def);
bool flag(const nlohmann::json& art, const char* key, bool def = false);

/// A small deterministic generator (splitmix64) for scattered details.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double next();  ///< uniform in [0, 1)
    double range(double a, double b) { return a + (b - a) * next(); }

private:
    uint64_t state_;
};

struct Pose {
    double bob = 0;     ///< points the body is lifted
    double squash = 1;  ///< vertical scale of the body (below 1 is flatter)
    double lean = 0;    ///< horizontal shift of the top of the body
    double look = 0;    ///< eye shift, -1 (left) .. 1 (right)
    int feet = 0;       ///< 0 standing, 1 / 2 alternate steps
    int mood = 0;       ///< 0 calm, 1 happy, 2 surprised
};

/// One of the eleven heroes (0 the ordinary one, 1..10 the rare ones), standing on `bottom`.
void creature(Canvas& c, double cx, double bottom, double size, int variant, const Pose& pose = {});
/// One of the six enemies (0..5); `attack` 0 none, 1 crouch, 2 leap, 3 slam.
void enemy(Canvas& c, double cx, double bottom, double size, int type, const Pose& pose, int attack = 0);
/// The icon of a stage (0..9) inside a size x size box with its top-left corner at (x, y).
void stageIcon(Canvas& c, double x, double y, double size, int stage);
/// The picture of a generator (0..4) inside a size x size box.
void generatorIcon(Canvas& c, double x, double y, double size, int generator);
/// A coin of radius r.
void coin(Canvas& c, double cx, double cy, double r);
/// A coin purse holding `coins` coins inside a size x size box.
void purse(Canvas& c, double x, double y, double size, int coins);
/// A glossy rounded button face filling the box.
void buttonFace(Canvas& c, double x, double y, double w, double h, const Rgba& base, double radius);
/// A star with n points.
void star(Canvas& c, double cx, double cy, double outer, double inner, int points, double rotation = 0);
/// A padlock inside a size x size box.
void padlock(Canvas& c, double x, double y, double size, const Rgba& body);

/// Theme colours of the stages: sky top, sky bottom, ground.
struct StageTheme {
    Rgba skyTop, skyBottom, ground, accent;
};
StageTheme stageTheme(int stage);

}  // namespace assetgen::kit
