#include "persistence/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

std::string holderOf(int fd) {
    char buf[32] = {};
    const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    std::string pid = n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' '))
        pid.pop_back();
    const bool digits = !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos;
    return digits ? "process " + pid : "another process";
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::acquire(const std::string& dir, std::string* why) {
    std::string path = dir;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += FILE_NAME;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EROFS || errno == EACCES)) {
        // A read-only folder: the game plays from its save without writing, so a lock held for
        // reading (where a lock file is there to take) is all that matters.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
    }
    if (fd < 0) {
        *why = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        *why = err == EWOULDBLOCK ? "the game is already running on " + dir + " (" + holderOf(fd) + ")"
                                  : "cannot lock " + path + ": " + std::strerror(err);
        ::close(fd);
        return nullptr;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // The id is a courtesy for the message above; the flock alone is the lock, so a full disk
    // that refuses the id changes nothing.
    [[maybe_unused]] const bool written =
        ::ftruncate(fd, 0) == 0 &&
        ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0)
        ::close(fd_);
}
