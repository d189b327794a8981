#include "app/ScriptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

std::optional<std::string> readScriptFile(const std::string& path, std::string& error) {
    const std::string name = "the script " + path;
    // Opened without blocking, then checked on the descriptor itself: a FIFO put in its place
    // between a check by name and the open could not make the run hang.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = "cannot read " + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = name + " is not a regular file";
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxScriptBytes) {
        error = name + " is larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MiB";
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = "cannot read " + name + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        // The file may have grown since fstat.
        if (text.size() + static_cast<size_t>(n) > kMaxScriptBytes) {
            error = name + " is larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MiB";
            return std::nullopt;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

}  // namespace app
