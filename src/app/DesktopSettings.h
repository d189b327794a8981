#pragma once
// What the desktop window remembers between runs: its scale and position and the two mute
// switches. A small "key = value" text file under $XDG_CONFIG_HOME/pomuta/ (else
// ~/.config/pomuta/). A missing file gives the defaults; a bad line is reported and skipped, never
// fatal. Saving writes a temporary file and renames it over the old one, so a crash keeps the old
// settings. Main thread only; the headless driver never reads or writes it.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct DesktopSettings {
    std::optional<double> scale;  ///< window size relative to 640 x 1136
    std::optional<int> windowX, windowY;
    bool musicMuted = false;
    bool effectsMuted = false;

    /// The settings file: $XDG_CONFIG_HOME/pomuta/settings.ini, else $HOME/.config/pomuta/...;
    /// empty when neither variable is set.
    static std::string defaultPath();

    /// Reads `path`; problems (unreadable lines, values out of range) are appended to `warnings`.
    static DesktopSettings load(const std::string& path, std::vector<std::string>* warnings = nullptr);
    /// Writes the settings; false with `error` set when the file could not be written.
    bool save(const std::string& path, std::string* error = nullptr) const;
};

}  // namespace app
