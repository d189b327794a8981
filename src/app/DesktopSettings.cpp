/*
 * Turns the settings into "key = value" lines and back. Loading starts from a default struct and
 * overrides a field for each line it accepts, so a refused line leaves the field as it was. The
 * small converters return nothing unless the whole text is a usable value, and load() turns that
 * into a warning with path and line number. Saving builds the text in memory first, then goes
 * through a temporary file.
 */
#include "app/DesktopSettings.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace app {

namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The end pointer must reach the terminator, so "1.5x" is refused. Empty text would pass that test
// and needs its own; isfinite refuses "nan", "inf" and overflow.
std::optional<double> toDouble(const std::string& s) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The limits also catch overflow, which strtol clamps to the ends of long, and they keep the cast
// to int exact.
std::optional<int> toInt(const std::string& s) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < -100000 || v > 100000)
        return std::nullopt;
    return static_cast<int>(v);
}

std::optional<bool> toBool(const std::string& s) {
    if (s == "true" || s == "1")
        return true;
    if (s == "false" || s == "0")
        return false;
    return std::nullopt;
}

}  // namespace

std::string DesktopSettings::defaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A variable set to empty text counts as unset.
    if (xdg && *xdg)
        return std::string{xdg} + "/pomuta/settings.ini";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string{home} + "/.config/pomuta/settings.ini";
    return {};
}

DesktopSettings DesktopSettings::load(const std::string& path, std::vector<std::string>* warnings) {
    DesktopSettings s;
    std::ifstream in(path);
    // Gives no warning: a first run has no file yet.
    if (!in)
        return s;
    auto warn = [&](int line, const std::string& what) {
        if (warnings)
            warnings->push_back(path + ":" + std::to_string(line) + ": " + what);
    };
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            warn(number, "expected 'key = value', ignored");
            continue;
        }
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        bool ok = true;
        if (key == "scale") {
            auto v = toDouble(value);
            // The test of v comes first, since reading an empty optional is undefined.
            ok = v && *v >= 0.1 && *v <= 8.0;
            if (ok)
                s.scale = v;
        } else if (key == "window_x" || key == "window_y") {
            auto v = toInt(value);
            ok = v.has_value();
            if (ok)
                (key == "window_x" ? s.windowX : s.windowY) = v;
        } else if (key == "music_muted" || key == "effects_muted") {
            auto v = toBool(value);
            ok = v.has_value();
            if (ok)
                (key == "music_muted" ? s.musicMuted : s.effectsMuted) = *v;
        } else {
            continue;  // a newer version's key: keep quiet
        }
        if (!ok) {
            std::string what = "bad value '";
            what += value;
            what += "' for ";
            what += key;
            what += ", using the default";
            warn(number, what);
        }
    }
    return s;
}

bool DesktopSettings::save(const std::string& path, std::string* error) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target{path};
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    std::ostringstream out;
    out << "# ぽむた desktop settings\n";
    // An unset optional writes no line, so the next load leaves it unset too. The stream keeps six
    // significant digits: 0.87654321 is written as 0.876543.
    if (scale)
        out << "scale = " << *scale << "\n";
    if (windowX)
        out << "window_x = " << *windowX << "\n";
    if (windowY)
        out << "window_y = " << *windowY << "\n";
    out << "music_muted = " << (musicMuted ? "true" : "false") << "\n";
    out << "effects_muted = " << (effectsMuted ? "true" : "false") << "\n";

    // Appends to the name, giving settings.ini.tmp in the same folder, so the rename stays within
    // one file system.
    fs::path tmp = target;
    tmp += ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << out.str();
        // Buffered text may fail to reach the disk only here, so the flush comes before the check.
        // The enclosing block closes the stream before the rename.
        f.flush();
        if (!f) {
            if (error)
                *error = "cannot write " + tmp.string();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        if (error)
            *error = "cannot replace " + path + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace app
