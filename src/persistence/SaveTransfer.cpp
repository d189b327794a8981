#include "persistence/SaveTransfer.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "persistence/DataFolderLock.h"

namespace {

namespace fs = std::filesystem;
using engine::UserDefault;

bool fail(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
    return false;
}

// A journal or log left beside a file that is replaced would be replayed into the new file on its
// next open: the old state, or a mix of both.
void removeCompanionFiles(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::remove(path + suffix, ec);
    }
}

void removeDatabaseFiles(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    removeCompanionFiles(path);
}

// A rename is durable only once its directory is synced.
void syncDirectory(const std::string& file) {
    fs::path dir = fs::path(file).parent_path();
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string journalMode(sqlite3* db, const char* statement) {
    sqlite3_stmt* stmt = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db, statement, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        mode = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(stmt);
    return mode;
}

// Copies the database at `from` into a new self-contained file at `to` (rollback journal, so no
// companion files), as one consistent state even while another connection writes.
bool copyDatabase(const std::string& from, int fromFlags, const std::string& to, std::string* why) {
    removeDatabaseFiles(to);
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(from.c_str(), &src, fromFlags, nullptr) != SQLITE_OK) {
        *why = sqlite3_errmsg(src);
    } else if (sqlite3_open_v2(to.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
               SQLITE_OK) {
        *why = sqlite3_errmsg(dst);
    } else if (sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main"); backup == nullptr) {
        *why = sqlite3_errmsg(dst);
    } else {
        sqlite3_busy_timeout(src, 2000);
        int rc = SQLITE_OK;
        for (int tries = 0; tries < 40; ++tries) {
            rc = sqlite3_backup_step(backup, -1);
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
                break;
            }
            sqlite3_sleep(50);
        }
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            *why = sqlite3_errstr(rc);
        } else if (journalMode(dst, "PRAGMA journal_mode = DELETE") != "delete") {
            *why = std::string("cannot finish the copy: ") + sqlite3_errmsg(dst);
        } else {
            ok = true;
        }
    }
    sqlite3_close_v2(src);
    if (sqlite3_close_v2(dst) != SQLITE_OK && ok) {
        *why = "cannot close the copy";
        ok = false;
    }
    if (!ok) {
        removeDatabaseFiles(to);
    }
    return ok;
}

// Detaches the WAL of the save so the file can be replaced whole; fails while another process
// (a running game) has it open.
bool releaseJournal(const std::string& path, std::string* why) {
    sqlite3* db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *why = sqlite3_errmsg(db);
    } else if (journalMode(db, "PRAGMA journal_mode = DELETE") != "delete") {
        *why = "the save is in use; close the game and try again";
    } else {
        ok = true;
    }
    sqlite3_close_v2(db);
    std::error_code ec;
    if (ok && fs::exists(path + "-wal", ec)) {
        *why = "the save is in use; close the game and try again";
        ok = false;
    }
    if (ok) {
        fs::remove(path + "-shm", ec);
    }
    return ok;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

}  // namespace

bool exportSave(const std::string& dest, std::string* error) {
    const std::string live = UserDefault::getSavePath();
    std::error_code ec;
    if (dest.empty()) {
        return fail(error, "no file name given");
    }
    if (!fs::exists(live, ec)) {
        return fail(error,
                    "there is no saved game in " + engine::FileUtils::getInstance()->getWritablePath());
    }
    if (fs::is_directory(dest, ec)) {
        return fail(error, dest + " is a folder; give a file name");
    }
    if (sameFile(dest, live)) {
        return fail(error, dest + " is the saved game itself");
    }
    const fs::path parent = fs::path(dest).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        return fail(error, "the folder " + parent.string() + " does not exist");
    }
    // A journal or log beside DEST belongs to whatever database was there; it is not ours to
    // delete, and left in place it would be replayed into the copy.
    for (const char* suffix : {"-wal", "-journal"}) {
        if (fs::exists(dest + suffix, ec)) {
            return fail(error,
                        dest + suffix + " exists beside " + dest +
                            "; it may belong to another database, so nothing is written. Move it away or "
                            "choose another name");
        }
    }
    std::string why;
    if (fs::exists(dest, ec) && !UserDefault::checkSaveFile(dest, nullptr)) {
        return fail(error, dest + " exists and is not a save; choose another name");
    }
    if (!UserDefault::checkSaveFile(live, &why)) {
        return fail(error, "the saved game cannot be read: " + why);
    }
    const std::string part = dest + ".part-" + std::to_string(::getpid());
    for (const char* suffix : {"", "-wal", "-journal", "-shm"}) {
        if (fs::exists(part + suffix, ec)) {
            return fail(error, part + suffix + " is in the way; move it away and try again");
        }
    }
    if (!copyDatabase(live, SQLITE_OPEN_READWRITE, part, &why)) {
        return fail(error, "cannot write " + dest + ": " + why);
    }
    if (!UserDefault::checkSaveFile(part, &why)) {
        removeDatabaseFiles(part);
        return fail(error, "the copy did not check out: " + why);
    }
    // Only the copy's own -shm may be left, from an earlier save at DEST in WAL mode.
    fs::rename(part, dest, ec);
    if (ec) {
        removeDatabaseFiles(part);
        return fail(error, "cannot write " + dest + ": " + ec.message());
    }
    syncDirectory(dest);
    return true;
}

bool importSave(const std::string& src, std::string* error, std::string* keptAside) {
    if (keptAside != nullptr) {
        keptAside->clear();
    }
    const std::string live = UserDefault::getSavePath();
    std::string why;
    if (src.empty()) {
        return fail(error, "no file name given");
    }
    bool unreadable = false;
    if (!UserDefault::checkSaveFile(src, &why, &unreadable)) {
        return fail(error, unreadable ? "cannot read " + src + ": " + why
                                      : src + " is not a save this version can read: " + why);
    }
    if (sameFile(src, live)) {
        return fail(error, src + " is the saved game itself");
    }
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    if (!engine::FileUtils::createDirectories(dir)) {
        return fail(error, "cannot create the data folder " + dir);
    }
    // While the import runs no game may start on the folder, and none may be running.
    const std::unique_ptr<DataFolderLock> lock = DataFolderLock::acquire(dir, &why);
    if (!lock) {
        return fail(error, why + "; close the game and try again");
    }
    UserDefault::destroyInstance();

    // The new save is complete beside the old one before anything about the old one changes. It
    // is a file the game makes itself, holding only the rows of the imported one: a trigger, view
    // or index in that file would act on every later save.
    const std::string part = live + ".import-part";
    removeDatabaseFiles(part);
    if (!UserDefault::copyIntoFreshSave(src, part, &why) || !UserDefault::checkSaveFile(part, &why)) {
        removeDatabaseFiles(part);
        return fail(error, "cannot copy " + src + ": " + why);
    }

    std::error_code ec;
    std::string aside;
    if (fs::exists(live, ec)) {
        if (UserDefault::checkSaveFile(live, nullptr)) {
            if (!releaseJournal(live, &why)) {
                removeDatabaseFiles(part);
                return fail(error, why);
            }
            aside = UserDefault::asideName(live, "before-import");
            if (!copyDatabase(live, SQLITE_OPEN_READWRITE, aside, &why)) {
                removeDatabaseFiles(part);
                return fail(error, "cannot keep the current save aside: " + why);
            }
        } else if (!UserDefault::moveFileAside(live, "before-import", &aside)) {
            // An unreadable save is kept as it is, bytes and companions.
            removeDatabaseFiles(part);
            return fail(error, "cannot keep the current save aside");
        }
    }
    if (aside.empty() && fs::exists(live + "-wal", ec)) {
        // A log without its save may hold a whole game: kept aside, never deleted.
        if (!UserDefault::moveFileAside(live, "orphan-wal", &aside)) {
            removeDatabaseFiles(part);
            return fail(error, "cannot keep the log " + live + "-wal aside");
        }
        aside += "-wal";
    }
    removeCompanionFiles(live);
    fs::rename(part, live, ec);
    if (ec) {
        removeDatabaseFiles(part);
        return fail(error, "cannot replace the save: " + ec.message());
    }
    syncDirectory(live);
    if (keptAside != nullptr) {
        *keptAside = aside;
    }
    if (!aside.empty()) {
        engine::log("save import: the previous save is kept at " + aside);
    }
    return true;
}
