#pragma once
// One game per data folder: the lock file DATA_DIR/pomuta.lock, held with flock() for as long as
// the object lives (the whole run of the game, or an import), with the holder's process id written
// in it so a second launch can say who has the folder. The kernel drops the lock when the process
// ends however it ends, so a killed game never leaves the folder locked. `save export` takes no
// lock: it reads a consistent copy beside a running game.
//
// Main thread; the descriptor is not inherited by programs the game starts.

#include <memory>
#include <string>

class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = "pomuta.lock";

    /// Takes the lock of `dir` (which must exist). Null when another process holds it or the lock
    /// file cannot be made; *why then says which process holds it, or what failed.
    static std::unique_ptr<DataFolderLock> acquire(const std::string& dir, std::string* why);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};
