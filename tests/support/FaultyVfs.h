#pragma once
// A SQLite VFS that forwards to the default one and fails chosen operations, to test what the
// store does when a disk fails. While an instance lives it is the default VFS, so the code under
// test needs no change. One instance at a time; main thread only.
//
// Counted operations are file opens, writes and syncs, numbered 1, 2, ... from the last arm().
// The armed operation fails with the chosen error code (an open fails with SQLITE_CANTOPEN
// whatever the code); with `sticky` every later counted operation fails too (a disk that stays
// full or read-only). Connections opened through it may outlive it; they then just forward.

#include <sqlite3.h>

namespace testsupport {

class FaultyVfs {
public:
    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    /// Fail the n-th counted operation from now (n >= 1); restarts the counts.
    void arm(int n, int errorCode = SQLITE_IOERR, bool sticky = false);
    /// Stop failing; restarts the counts.
    void disarm();

    /// Counted operations since the last arm() or disarm().
    int operations() const { return operations_; }
    int opens() const { return opens_; }
    int writes() const { return writes_; }
    int syncs() const { return syncs_; }
    /// True once the armed operation has failed.
    bool fired() const { return fired_; }

    /// Called by the shim for each counted operation; true when it must fail.
    bool shouldFail(int* errorCode);
    void countOpen() { ++opens_; }
    void countWrite() { ++writes_; }
    void countSync() { ++syncs_; }

private:
    int failAt_ = 0;
    int errorCode_ = SQLITE_IOERR;
    bool sticky_ = false;
    bool fired_ = false;
    int operations_ = 0;
    int opens_ = 0;
    int writes_ = 0;
    int syncs_ = 0;
};

}  // namespace testsupport
