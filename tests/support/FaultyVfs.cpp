/*
 * Puts a shim between SQLite and its "unix" VFS so that a test can make a chosen open, write or
 * sync fail. The constructor registers g_vfs as the default; from then on shimOpen() places a
 * ShimFile in front of the real file and gives SQLite kShimMethods, whose functions forward to
 * that real file. The counted operations first ask the instance in g_active through shouldFail(),
 * and a failing one returns without reaching the real file. The destructor clears g_active, after
 * which the same functions only forward.
 */
#include "support/FaultyVfs.h"

#include <cstddef>
#include <stdexcept>

namespace testsupport {

namespace {

// Null means that the shims forward without counting. The constructor also uses it to refuse a
// second instance.
FaultyVfs* g_active = nullptr;
// Stays set after the instance is gone, because connections that outlive it still forward through
// this pointer.
sqlite3_vfs* g_real = nullptr;
// Static, not a member: a connection keeps a pointer to its VFS, and one opened through the shim
// may outlive the FaultyVfs object (it then just forwards).
sqlite3_vfs g_vfs{};

// What SQLite holds as its sqlite3_file. `base` must stay the first member, since the pointer is
// cast between the two types; `real` points into the same block, kRealOffset bytes further on.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
};

// The size of ShimFile rounded up to the strictest alignment, because the real VFS's own file
// structure starts there. With an alignment of 16, a size of 16 stays 16 and a size of 24 becomes
// 32.
constexpr size_t kRealOffset = (sizeof(ShimFile) + alignof(std::max_align_t) - 1) /
                               alignof(std::max_align_t) * alignof(std::max_align_t);

sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->real;
}

// Both file structures lie in memory that SQLite provides, so the real file is closed here but
// nothing is freed.
int shimClose(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    int rc = r->pMethods != nullptr ? r->pMethods->xClose(r) : SQLITE_OK;
    return rc;
}
int shimRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off) {
    return realOf(f)->pMethods->xRead(realOf(f), buf, amt, off);
}
// An injected failure writes no bytes at all; it does not imitate a partly finished write.
int shimWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off) {
    if (g_active != nullptr) {
        g_active->countWrite();
        int code = SQLITE_IOERR;
        if (g_active->shouldFail(&code)) {
            return code;
        }
    }
    return realOf(f)->pMethods->xWrite(realOf(f), buf, amt, off);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
    if (g_active != nullptr) {
        g_active->countSync();
        int code = SQLITE_IOERR;
        // The low byte of an extended result code is its primary code. SQLITE_IOERR_WRITE is 778,
        // and 778 & 0xff is 10, SQLITE_IOERR, so it turns into SQLITE_IOERR_FSYNC; SQLITE_FULL
        // passes unchanged.
        if (g_active->shouldFail(&code)) {
            // A failed sync must look like one to SQLite, whatever code the test asked for.
            return (code & 0xff) == SQLITE_IOERR ? SQLITE_IOERR_FSYNC : code;
        }
    }
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int shimLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int shimUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int shimDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int shimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) {
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 off, int amt, void** pp) {
    return realOf(f)->pMethods->xFetch(realOf(f), off, amt, pp);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return realOf(f)->pMethods->xUnfetch(realOf(f), off, p);
}

// Filled by position, so the order must match sqlite3_io_methods. Version 3 tells SQLite that it
// may call the shared-memory and fetch entries, and these forward to the real file's entries
// without checking for null.
const sqlite3_io_methods kShimMethods = {
    3,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    shimShmMap,
    shimShmLock,
    shimShmBarrier,
    shimShmUnmap,
    shimFetch,
    shimUnfetch,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(f);
    // SQLite calls xClose after a failed open if pMethods is set. It stays null on an injected
    // failure, where no real file was opened and there is nothing to close.
    shim->base.pMethods = nullptr;
    shim->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kRealOffset);
    shim->real->pMethods = nullptr;
    if (g_active != nullptr) {
        g_active->countOpen();
        int code = SQLITE_CANTOPEN;
        if (g_active->shouldFail(&code)) {
            return SQLITE_CANTOPEN;
        }
    }
    int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
    // Decided by the real file's methods and not by rc: if the real open failed but left methods
    // behind, SQLite must still reach its xClose through the shim.
    if (shim->real->pMethods != nullptr) {
        shim->base.pMethods = &kShimMethods;
    }
    return rc;
}

// This and the following functions pass g_real instead of the VFS they were called with, since the
// real functions expect their own structure. They are not counted, so arm() cannot make a delete
// or an access check fail.
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return g_real->xDelete(g_real, name, syncDir);
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int shimFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
void* shimDlOpen(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}
void shimDlError(sqlite3_vfs*, int n, char* msg) {
    g_real->xDlError(g_real, n, msg);
}
void (*shimDlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return g_real->xDlSym(g_real, h, sym);
}
void shimDlClose(sqlite3_vfs*, void* h) {
    g_real->xDlClose(g_real, h);
}
int shimRandomness(sqlite3_vfs*, int n, char* out) {
    return g_real->xRandomness(g_real, n, out);
}
int shimSleep(sqlite3_vfs*, int us) {
    return g_real->xSleep(g_real, us);
}
int shimCurrentTime(sqlite3_vfs*, double* out) {
    return g_real->xCurrentTime(g_real, out);
}
int shimGetLastError(sqlite3_vfs*, int n, char* out) {
    return g_real->xGetLastError(g_real, n, out);
}
int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_real->xCurrentTimeInt64(g_real, out);
}

}  // namespace

FaultyVfs::FaultyVfs() {
    if (g_active != nullptr) {
        throw std::logic_error("one FaultyVfs at a time");
    }
    sqlite3_initialize();
    // Looked up by name, so the shim cannot end up wrapping itself. Version 2 is the first with
    // xCurrentTimeInt64, which is forwarded as well.
    g_real = sqlite3_vfs_find("unix");
    if (g_real == nullptr || g_real->iVersion < 2) {
        throw std::runtime_error("no usable default SQLite VFS");
    }
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes for each file, so it must cover the ShimFile, its padding
    // and the real structure. An offset of 16 and a real size of 120 would give 136.
    g_vfs.szOsFile = static_cast<int>(kRealOffset) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "pomuta-faulty";
    g_vfs.xOpen = shimOpen;
    g_vfs.xDelete = shimDelete;
    g_vfs.xAccess = shimAccess;
    g_vfs.xFullPathname = shimFullPathname;
    g_vfs.xDlOpen = shimDlOpen;
    g_vfs.xDlError = shimDlError;
    g_vfs.xDlSym = shimDlSym;
    g_vfs.xDlClose = shimDlClose;
    g_vfs.xRandomness = shimRandomness;
    g_vfs.xSleep = shimSleep;
    g_vfs.xCurrentTime = shimCurrentTime;
    g_vfs.xGetLastError = shimGetLastError;
    g_vfs.xCurrentTimeInt64 = shimCurrentTimeInt64;
    g_active = this;
    // The destructor does not run when a constructor throws, so g_active is cleared by hand;
    // otherwise it would dangle and block the next instance.
    if (sqlite3_vfs_register(&g_vfs, 1) != SQLITE_OK) {
        g_active = nullptr;
        throw std::runtime_error("cannot register the faulty VFS");
    }
}

// Registering a VFS again with the default flag moves it to the front. Unregistering alone would
// make the next one in SQLite's list the default, whichever that is.
FaultyVfs::~FaultyVfs() {
    sqlite3_vfs_unregister(&g_vfs);
    sqlite3_vfs_register(g_real, 1);
    g_active = nullptr;
}

void FaultyVfs::arm(int n, int errorCode, bool sticky) {
    failAt_ = n;
    errorCode_ = errorCode;
    sticky_ = sticky;
    fired_ = false;
    operations_ = opens_ = writes_ = syncs_ = 0;
}

// Clears fired_ and the counters too, so a test has to read them before disarming.
void FaultyVfs::disarm() {
    arm(0);
}

// Counts even while disarmed, so a test can first learn how many operations a scenario takes and
// then arm a number within that range. *errorCode is written only when the answer is true.
bool FaultyVfs::shouldFail(int* errorCode) {
    ++operations_;
    if (failAt_ <= 0) {
        return false;
    }
    // With failAt_ 3, operations 1 and 2 pass, 3 fails and 4 passes again; with sticky_, 4 and all
    // later ones fail too.
    if (operations_ == failAt_ || (sticky_ && operations_ > failAt_)) {
        fired_ = true;
        *errorCode = errorCode_;
        return true;
    }
    return false;
}

}  // namespace testsupport
