#pragma once
// Where files live: the writable data directory (saves, host log, copied share images) and the
// read-only resource root (generated assets). Main thread only; the paths are fixed once the game
// has started using them.

#include <optional>
#include <string>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    /// DATA_DIR with a trailing '/': setWritablePath() if called, else $POMUTA_DATA_DIR, else
    /// $XDG_DATA_HOME/pomuta (when absolute), else $HOME/.local/share/pomuta. Empty variables count
    /// as unset. Resolved on first use. The directory
    /// is not created here; writers call createDirectories().
    const std::string& getWritablePath();
    void setWritablePath(const std::string& dir);

    /// Root folder of the bundled resources, with a trailing '/': setResourceRoot() if called, else
    /// $POMUTA_ASSETS_DIR, else findProgramData("assets"), else "assets/" beside the running
    /// program (which then does not exist).
    const std::string& getResourceRoot();
    void setResourceRoot(const std::string& dir);

    /// The program's own read-only files, found from where the running program is: `name` beside
    /// it (the build tree), else in the installed data folder, installedDataDir(). The path of the
    /// first that exists, else an empty string.
    static std::string findProgramData(const std::string& name);
    /// Folder of the running program, without a trailing '/'.
    static std::string programDir();
    /// Where an installed program's data lives: share/pomuta under the prefix, as a path from
    /// programDir() (bin/../share/pomuta, whatever the install's folder names were).
    static std::string installedDataDir();

    /// Resource root + name when that file exists, else an empty string. Absolute names are
    /// returned as they are when they exist.
    std::string fullPathForFilename(const std::string& name);

    static bool isFileExist(const std::string& path);
    /// Creates the directory and its parents; true when it exists afterwards.
    static bool createDirectories(const std::string& path);
    static std::optional<std::string> getStringFromFile(const std::string& path);

private:
    FileUtils() = default;
    static std::string withSlash(std::string dir);

    std::string writablePath_;
    std::string resourceRoot_;
};

}  // namespace engine
