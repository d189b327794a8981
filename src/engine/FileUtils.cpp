/*
 * Resolves the writable folder and the resource root, and wraps a few file-system queries. Each
 * folder is worked out on the first call of its getter and cached in a string member, where empty
 * means not resolved yet; a setter called earlier fills the same member and so wins over the
 * environment. Both strings pass through withSlash(), so a file name can be appended directly.
 */
#include "engine/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

const char* envOrNull(const char* name) {
    const char* v = std::getenv(name);
    return (v != nullptr && v[0] != '\0') ? v : nullptr;
}

}  // namespace

std::string FileUtils::programDir() {
    // On Linux this link points to the running executable. When it cannot be read the result is
    // ".", so lookups become relative to the working folder.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::string FileUtils::installedDataDir() {
#ifdef POMUTA_INSTALLED_DATA_FROM_BIN
    return (fs::path(programDir()) / POMUTA_INSTALLED_DATA_FROM_BIN).lexically_normal().string();
#else
    // lexically_normal() folds the ".." as text, without touching the disk: a program in
    // /opt/x/bin gives /opt/x/share/pomuta.
    return (fs::path(programDir()) / "../share/pomuta").lexically_normal().string();
#endif
}

std::string FileUtils::findProgramData(const std::string& name) {
    std::error_code ec;
    for (const fs::path& dir : {fs::path(programDir()), fs::path(installedDataDir())}) {
        const fs::path p = dir / name;
        // With ec passed, a candidate that cannot be examined counts as absent instead of
        // throwing, and the search goes on.
        if (fs::exists(p, ec)) {
            return p.string();
        }
    }
    return {};
}

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

std::string FileUtils::withSlash(std::string dir) {
    // An empty folder becomes "./". That keeps back() valid below and keeps the cached member from
    // looking unresolved.
    if (dir.empty()) {
        dir = ".";
    }
    if (dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

const std::string& FileUtils::getWritablePath() {
    if (writablePath_.empty()) {
        if (const char* d = envOrNull("POMUTA_DATA_DIR")) {
            writablePath_ = withSlash(d);
        } else if (const char* x = envOrNull("XDG_DATA_HOME"); x != nullptr && x[0] == '/') {
            // A relative XDG_DATA_HOME is invalid and ignored: saves would follow the working folder.
            writablePath_ = withSlash(std::string(x) + "/pomuta");
        } else if (const char* h = envOrNull("HOME")) {
            writablePath_ = withSlash(std::string(h) + "/.local/share/pomuta");
        } else {
            writablePath_ = withSlash(".pomuta");
        }
    }
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = withSlash(dir);
}

const std::string& FileUtils::getResourceRoot() {
    if (resourceRoot_.empty()) {
        if (const char* d = envOrNull("POMUTA_ASSETS_DIR")) {
            resourceRoot_ = withSlash(d);
        } else if (std::string found = findProgramData("assets"); !found.empty()) {
            resourceRoot_ = withSlash(found);
        } else {
            resourceRoot_ = withSlash(programDir() + "/assets");
        }
    }
    return resourceRoot_;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    resourceRoot_ = withSlash(dir);
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    if (name.front() == '/') {
        return isFileExist(name) ? name : std::string();
    }
    std::string full = getResourceRoot() + name;
    return isFileExist(full) ? full : std::string();
}

bool FileUtils::isFileExist(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FileUtils::createDirectories(const std::string& path) {
    std::error_code ec;
    // The return value is also false when the folder already existed, so the check below decides
    // the result.
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return data;
}

}  // namespace engine
