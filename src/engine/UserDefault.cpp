/*
 * Keeps settings by key in memory and stores them in an SQLite file. The first access runs
 * ensureLoaded(), which clears leftovers, rescues a log without its database and opens the file;
 * getters and setters then work on values_, while changed keys collect in pending_ until flush()
 * writes them in one transaction. A key in pending_ that is absent from values_ stands for a
 * deletion. A damaged file is renamed aside together with its log, and the rows that still read go
 * into a fresh one. Whatever blocks saving is recorded by savingOff(), either for the whole run or
 * until a later flush succeeds.
 */
#include "engine/UserDefault.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

// Busy: another program holds a lock on it. Newer: a later version of the game wrote it.
enum class FileStatus { Ok, Damaged, OutOfReach, Busy, Newer };

namespace {

std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

// Lines waiting for takeNotices(), which empties this list; noticeLog() gets the same lines and
// keeps them after they are taken.
std::vector<std::string>& noticeQueue() {
    static std::vector<std::string> notices;
    return notices;
}

std::vector<std::string>& noticeLog() {
    static std::vector<std::string> notices;
    return notices;
}

struct OpenRetry {
    int attempts = 40;
    int millisBetween = 100;
};
OpenRetry& openRetry() {
    static OpenRetry retry;
    return retry;
}

// Accepts a text only if all of it is one decimal number: "12" and "-3" pass; "", " 12", "+5",
// "12a" and a number beyond 64 bits do not. *out may hold the leading digits even when the answer
// is false ("12a" leaves 12), so the result must be looked at first.
bool parseWholeInt64(const std::string& text, int64_t* out) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first == last) {
        return false;
    }
    auto [ptr, ec] = std::from_chars(first, last, *out);
    return ec == std::errc() && ptr == last;
}

// Clamps instead of cutting off the high bits: 3000000000 becomes 2147483647, not a negative
// number.
int saturateToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (v < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(v);
}

// 17 significant digits are enough for a double to survive the trip through text unchanged, at the
// price of forms such as 0.10000000000000001 for 0.1.
std::string doubleText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// --- the file's layout ----------------------------------------------------------------------------

// The content is bad, as opposed to the file being out of reach (I/O, permissions, locks).
bool isDamage(int rc) {
    // The low byte of an extended result code is its primary code: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff is 11, SQLITE_CORRUPT. Comparing the full code would miss such variants.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Turns an SQLite error into a FileStatus and puts the message in *why. The choice matters to
// open(): Damaged gets the file moved aside, while Busy and OutOfReach leave it where it is. The
// message comes from the connection's last error, so this must be called before another statement
// runs on db; a null db falls back to the text for rc.
FileStatus failure(sqlite3* db, int rc, const char* what, std::string* why) {
    *why = std::string(what) + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        return FileStatus::Busy;
    }
    return isDamage(rc) ? FileStatus::Damaged : FileStatus::OutOfReach;
}

// One step of the stored layout; applied in order, never reordered or edited once released.
struct Migration {
    int version;
    const char* sql;
};
// Steps stand in rising order of version, since migrate() runs them as listed. The kv table is not
// among them: migrate() creates it for an empty file, which then counts as version 0.
constexpr Migration kMigrations[] = {
    {1, "CREATE TABLE meta(name TEXT PRIMARY KEY, value) WITHOUT ROWID"},
};
// A new step and a raised SCHEMA_VERSION have to come together; one without the other does not
// compile.
static_assert(kMigrations[std::size(kMigrations) - 1].version == UserDefault::SCHEMA_VERSION);

constexpr const char* kVersionName = "schema_version";

FileStatus integrityCheck(sqlite3* db, std::string* why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        return failure(db, rc, "cannot read the file", why);
    }
    // A sound file answers with the single row "ok"; otherwise the first row names a problem,
    // which is enough to call the file damaged. A step that fails outright is sorted by failure(),
    // so a lock or a read error is not taken for damage.
    rc = sqlite3_step(stmt);
    FileStatus status = FileStatus::Ok;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        std::string result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        if (result != "ok") {
            *why = "integrity check failed: " + result;
            status = FileStatus::Damaged;
        }
    } else {
        status = failure(db, rc, "integrity check could not run", why);
    }
    sqlite3_finalize(stmt);
    return status;
}

// Runs a query that answers one integer; *found is false when it gives no row or no integer (a
// text holding a clean whole number counts as one: other tools write numbers as text).
int queryInt(sqlite3* db, const char* sql, bool* found, int* rcOut) {
    sqlite3_stmt* stmt = nullptr;
    *found = false;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    int64_t value = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) {
                *found = true;
                value = sqlite3_column_int64(stmt, 0);
            } else if (sqlite3_column_type(stmt, 0) == SQLITE_TEXT) {
                const unsigned char* t = sqlite3_column_text(stmt, 0);
                *found = parseWholeInt64(std::string(reinterpret_cast<const char*>(t),
                                                     static_cast<size_t>(sqlite3_column_bytes(stmt, 0))),
                                         &value);
            }
            // Having a row and having none are both a query that worked; *found tells them apart,
            // and *rcOut reports errors alone.
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    *rcOut = rc;
    // Clamped, so a huge stored version still compares as newer than SCHEMA_VERSION instead of
    // wrapping to a small or negative one.
    return saturateToInt(value);
}

// The schema version of an open file: -1 for an empty file, 0 for kv alone. A file of a newer
// version answers Newer, with *version set to it and *readable telling whether its kv table still
// has the layout this version reads.
FileStatus readVersion(sqlite3* db, int* version, std::string* why, bool* readable = nullptr) {
    bool found = false;
    int rc = SQLITE_OK;
    if (readable != nullptr) {
        *readable = false;
    }
    const int tables =
        queryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                 &found, &rc);
    if (rc != SQLITE_OK) {
        return failure(db, rc, "cannot read the tables", why);
    }
    // No tables at all is a new file and not a damaged one: -1 makes migrate() build the whole
    // layout.
    if (tables == 0) {
        *version = -1;
        return FileStatus::Ok;
    }
    const int hasMeta = queryInt(
        db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'meta'", &found, &rc);
    if (rc != SQLITE_OK) {
        return failure(db, rc, "cannot read the tables", why);
    }
    int stored = 0;
    if (hasMeta != 0) {
        stored = queryInt(db, "SELECT value FROM meta WHERE name = 'schema_version'", &found, &rc);
        if (rc != SQLITE_OK) {
            return failure(db, rc, "cannot read the schema version", why);
        }
        // A meta table promises a version of 1 or more. Without the table stored stays 0, which is
        // the layout with kv alone.
        if (!found || stored < 1) {
            *why = "not a save: its schema version is missing or invalid";
            return FileStatus::Damaged;
        }
    }
    const int hasKv =
        queryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'kv'", &found, &rc);
    if (rc != SQLITE_OK) {
        return failure(db, rc, "cannot read the tables", why);
    }
    // Each query's error is checked on its own: a read error must never pass for another layout,
    // which would move a healthy save aside.
    int layout[3] = {};
    const char* layoutQueries[3] = {
        "SELECT count(*) FROM pragma_table_info('kv') WHERE name = 'key' AND pk = 1",
        "SELECT count(*) FROM pragma_table_info('kv') WHERE name = 'value'",
        "SELECT count(*) FROM pragma_table_info('kv') WHERE pk > 0",
    };
    // With no kv table the loop is skipped and the three counts stay 0.
    for (int i = 0; hasKv != 0 && i < 3; ++i) {
        layout[i] = queryInt(db, layoutQueries[i], &found, &rc);
        if (rc != SQLITE_OK) {
            return failure(db, rc, "cannot read the kv table", why);
        }
    }
    // Exactly this shape: key is the first primary key column, value exists, and the primary key
    // has one column. A key made of key plus another column gives 1, 1, 2 and is refused, because
    // the upserts rely on key alone being unique.
    const bool kvLayout = hasKv != 0 && layout[0] == 1 && layout[1] == 1 && layout[2] == 1;
    // Tested before the kv checks below, so a newer file whose kv table has changed or gone is
    // reported as Newer and left in place; below it would count as damaged and be moved aside.
    if (stored > UserDefault::SCHEMA_VERSION) {
        *why = "it comes from a newer version of the game (schema " + std::to_string(stored) +
               ", this version reads up to " + std::to_string(UserDefault::SCHEMA_VERSION) + ")";
        *version = stored;
        if (readable != nullptr) {
            *readable = kvLayout;
        }
        return FileStatus::Newer;
    }
    if (hasKv == 0) {
        *why = "not a save: it has no kv table";
        return FileStatus::Damaged;
    }
    if (!kvLayout) {
        *why = "not a save: its kv table has another layout";
        return FileStatus::Damaged;
    }
    *version = hasMeta != 0 ? stored : 0;
    return FileStatus::Ok;
}

// The game never makes triggers, views or extra indexes; one on kv can empty the store or make
// every save fail. A live save with any is treated as not ours: its rows go into a fresh one.
FileStatus foreignObjects(sqlite3* db, std::string* why) {
    bool found = false;
    int rc = SQLITE_OK;
    // Indexes that SQLite makes itself for a primary key or a UNIQUE column have no SQL text, so
    // the sql test lets them pass.
    const int foreign = queryInt(db,
                                 "SELECT count(*) FROM sqlite_schema WHERE type IN ('trigger', 'view') "
                                 "OR (type = 'index' AND sql IS NOT NULL)",
                                 &found, &rc);
    if (rc != SQLITE_OK) {
        return failure(db, rc, "cannot read the tables", why);
    }
    if (foreign != 0) {
        *why = "not written by this game: it has triggers, views or indexes";
        return FileStatus::Damaged;
    }
    return FileStatus::Ok;
}

// Brings the file to SCHEMA_VERSION in one transaction, so a crash leaves it at its old version.
FileStatus migrate(sqlite3* db, int version, std::string* why) {
    if (version == UserDefault::SCHEMA_VERSION) {
        return FileStatus::Ok;
    }
    // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
    // halfway through the steps.
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return failure(db, rc, "cannot update the file's layout", why);
    }
    auto abort = [&](int code) {
        // The error text is taken before the ROLLBACK, which would replace it with its own result.
        FileStatus status = failure(db, code, "cannot update the file's layout", why);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return status;
    };
    // From -1 both kv and the steps are made; from 0 the kv table is already there and only the
    // steps run.
    if (version < 0) {
        rc = sqlite3_exec(db, "CREATE TABLE kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID", nullptr, nullptr,
                          nullptr);
        if (rc != SQLITE_OK) {
            return abort(rc);
        }
        version = 0;
    }
    for (const Migration& m : kMigrations) {
        if (m.version <= version) {
            continue;
        }
        rc = sqlite3_exec(db, m.sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return abort(rc);
        }
    }
    // An upsert, because the row exists when an older version is raised and does not exist right
    // after the meta table was created.
    const std::string setVersion = std::string("INSERT INTO meta(name, value) VALUES('") + kVersionName +
                                   "', " + std::to_string(UserDefault::SCHEMA_VERSION) +
                                   ") ON CONFLICT(name) DO UPDATE SET value = excluded.value";
    rc = sqlite3_exec(db, setVersion.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return abort(rc);
    }
    rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return abort(rc);
    }
    return FileStatus::Ok;
}

// Opens the store's file for reading and writing: checked, in WAL mode with durable commits, and
// at the current layout. On failure *db is closed and null.
FileStatus openStoreFile(const std::string& path, sqlite3** db, std::string* why) {
    *db = nullptr;
    // SQLite usually gives back a handle even when opening fails; done() closes it on each failure
    // path, and closing a null handle does nothing.
    int rc = sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    FileStatus status = FileStatus::Ok;
    auto done = [&](FileStatus s) {
        if (s != FileStatus::Ok) {
            sqlite3_close_v2(*db);
            *db = nullptr;
        }
        return s;
    };
    if (rc != SQLITE_OK) {
        return done(failure(*db, rc, "cannot open", why));
    }
    // Errors from here on carry the detailed codes; failure() and isDamage() mask them back to the
    // primary ones.
    sqlite3_extended_result_codes(*db, 1);
    // Until the file has passed its checks, closing must not fold the log into it or delete the
    // log: a file that is moved aside keeps both exactly as they were.
    sqlite3_db_config(*db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // A second instance of the game may hold the lock for a moment; do not stall a frame for long.
    sqlite3_busy_timeout(*db, 250);
    // Checked before anything is changed, so a file that is not ours is moved aside untouched.
    if ((status = integrityCheck(*db, why)) != FileStatus::Ok) {
        return done(status);
    }
    int version = -1;
    // Version first, then foreign objects: a file from a newer version is reported as Newer even
    // if it has views or indexes that this version does not know.
    if ((status = readVersion(*db, &version, why)) != FileStatus::Ok ||
        (status = foreignObjects(*db, why)) != FileStatus::Ok) {
        return done(status);
    }
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(*db, "PRAGMA journal_mode = WAL", -1, &stmt, nullptr);
    std::string mode;
    if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        mode = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    rc = sqlite3_finalize(stmt);
    if (mode != "wal") {
        // Still readable (a read-only file, say); every flush will fail and say why.
        engine::log("save store: " + path + " cannot use the WAL journal (" + sqlite3_errmsg(*db) +
                    "); saving may fail");
    }
    // WAL with FULL syncs the log at every commit: a finished save survives a power cut.
    rc = sqlite3_exec(*db,
                      "PRAGMA synchronous = FULL; PRAGMA wal_autocheckpoint = 256; "
                      "PRAGMA journal_size_limit = 1048576",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return done(failure(*db, rc, "cannot set up the journal", why));
    }
    if ((status = migrate(*db, version, why)) == FileStatus::Ok) {
        // The checks are passed and the layout is current, so a normal close may fold the log in
        // again.
        sqlite3_db_config(*db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    return done(status);
}

// A path as a file: URI; every byte but the unreserved ones and '/' is percent-encoded.
std::string fileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            std::strchr("-._~/", c) != nullptr) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[b >> 4];
            uri += kHex[b & 0xF];
        }
    }
    return uri;
}

// Year to second in UTC, so names that differ only in this stamp sort by time. Two calls within
// one second give the same text; asideName() deals with that.
std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Opens a save for reading only and checks it: integrity, then layout. A WAL-mode file needs its
// index beside it, which a read-only folder or disk cannot take; with no log to replay the file
// alone is the whole save, so it is then opened as immutable. On success *db is open.
FileStatus openReadOnly(const std::string& path, sqlite3** db, std::string* why, int* version,
                        bool* readable) {
    // One try at opening and checking. The handle stays open for Ok and for Newer, so a caller
    // that takes Newer for a failure must still close it; otherwise *db is null.
    auto attempt = [&](const std::string& name, int flags) {
        *db = nullptr;
        const int rc = sqlite3_open_v2(name.c_str(), db, flags, nullptr);
        FileStatus status = rc != SQLITE_OK ? failure(*db, rc, "cannot open", why) : integrityCheck(*db, why);
        if (status == FileStatus::Ok) {
            status = readVersion(*db, version, why, readable);
        }
        if (status != FileStatus::Ok && status != FileStatus::Newer) {
            sqlite3_close_v2(*db);
            *db = nullptr;
        }
        return status;
    };
    FileStatus status = attempt(path, SQLITE_OPEN_READONLY);
    std::error_code ec;
    const std::string wal = path + "-wal";
    // Immutable mode ignores the log, so it is tried only when the log is absent or empty. With
    // content in the log, this would show an old state of the save as if it were complete.
    if (status == FileStatus::OutOfReach && (!fs::exists(wal, ec) || fs::file_size(wal, ec) == 0)) {
        std::string second;
        const FileStatus again =
            attempt(fileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        // Only an answer about the content replaces the first status. If the second try cannot
        // reach the file either, the first status stands.
        if (again == FileStatus::Ok || again == FileStatus::Newer || again == FileStatus::Damaged) {
            status = again;
        }
    }
    return status;
}

// One row of kv in memory. type holds SQLite's type code and says which of the three value fields
// counts.
struct Row {
    std::string key;
    int type = SQLITE_NULL;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;
};

// Every row of kv that reads, in the file's order. Stops at the first error (a damaged page) and
// keeps what came before it; false then, with *why.
bool readTypedRows(sqlite3* db, std::vector<Row>* rows, std::string* why) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &stmt, nullptr) != SQLITE_OK) {
        *why = sqlite3_errmsg(db);
        return false;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(stmt, 0);
        if (k == nullptr) {
            continue;
        }
        Row row;
        // The length comes from sqlite3_column_bytes() after the text call, which makes it the
        // length of the UTF-8 form, and zero bytes inside a key survive.
        row.key.assign(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        row.type = sqlite3_column_type(stmt, 1);
        switch (row.type) {
            case SQLITE_INTEGER:
                row.integer = sqlite3_column_int64(stmt, 1);
                break;
            case SQLITE_FLOAT:
                row.real = sqlite3_column_double(stmt, 1);
                break;
            case SQLITE_TEXT: {
                const unsigned char* t = sqlite3_column_text(stmt, 1);
                row.text.assign(reinterpret_cast<const char*>(t),
                                static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
                break;
            }
            default:
                // This continues the while loop and not the switch, so the row never reaches
                // push_back().
                continue;  // NULL or BLOB: not a value this store writes; read as missing
        }
        rows->push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        *why = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// The store's own form of a row's value (V is UserDefault's value variant).
template <typename V>
V valueOf(Row&& row) {
    if (row.type == SQLITE_INTEGER) {
        return V(row.integer);
    }
    if (row.type == SQLITE_FLOAT) {
        return V(row.real);
    }
    return V(std::move(row.text));
}

// Writes one row through a prepared upsert with key as ?1 and value as ?2. SQLITE_STATIC makes
// SQLite use the row's own buffers without copying, so row must outlive the step; the bindings are
// cleared afterwards to leave no pointer to it in the statement.
bool bindRow(sqlite3_stmt* stmt, const Row& row) {
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
    if (row.type == SQLITE_INTEGER) {
        sqlite3_bind_int64(stmt, 2, row.integer);
    } else if (row.type == SQLITE_FLOAT) {
        sqlite3_bind_double(stmt, 2, row.real);
    } else {
        sqlite3_bind_text(stmt, 2, row.text.data(), static_cast<int>(row.text.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

}  // namespace

// True only for a save of the current or an older layout that passes all checks. *unreadable
// separates "could not look" (out of reach or locked) from a verdict on the content; for a
// missing, damaged or newer file it is false. Both out parameters may be null.
bool UserDefault::checkSaveFile(const std::string& path, std::string* why, bool* unreadable) {
    std::string reason;
    std::error_code ec;
    if (unreadable != nullptr) {
        *unreadable = false;
    }
    if (!fs::is_regular_file(path, ec)) {
        reason = fs::exists(path, ec) ? "not a regular file" : "no such file";
        if (why != nullptr) {
            *why = reason;
        }
        return false;
    }
    sqlite3* db = nullptr;
    int version = -1;
    FileStatus status = openReadOnly(path, &db, &reason, &version, nullptr);
    // openReadOnly() accepts a database with no tables, which is right for a new store but is no
    // save to offer as one.
    if (status == FileStatus::Ok && version < 0) {
        reason = "not a save: the database is empty";
        status = FileStatus::Damaged;
    }
    sqlite3_close_v2(db);
    if (status != FileStatus::Ok && why != nullptr) {
        *why = reason;
    }
    if (unreadable != nullptr) {
        *unreadable = status == FileStatus::OutOfReach || status == FileStatus::Busy;
    }
    return status == FileStatus::Ok;
}

// Copies rows and not bytes: the source is only read, and the copy gets the current layout even
// from an older file. A read error refuses the copy instead of making a partial one. why must not
// be null here, unlike in checkSaveFile().
bool UserDefault::copyIntoFreshSave(const std::string& from, const std::string& to, std::string* why) {
    std::error_code ec;
    // An old log at the target counts as much as the file itself, since SQLite could replay it
    // into the new copy.
    if (fs::exists(to, ec) || fs::exists(to + "-wal", ec) || fs::exists(to + "-journal", ec)) {
        *why = to + " already exists";
        return false;
    }
    sqlite3* src = nullptr;
    int version = -1;
    if (openReadOnly(from, &src, why, &version, nullptr) != FileStatus::Ok) {
        // Needed although the open failed: for a newer save the handle is still open.
        sqlite3_close_v2(src);
        return false;
    }
    std::vector<Row> rows;
    // A source with no tables has no kv to select from; it gives a fresh save without rows.
    const bool read = version < 0 || readTypedRows(src, &rows, why);
    sqlite3_close_v2(src);
    if (!read) {
        return false;
    }
    sqlite3* dst = nullptr;
    if (openStoreFile(to, &dst, why) != FileStatus::Ok) {
        return false;
    }
    bool ok = sqlite3_exec(dst, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* upsert = nullptr;
    ok = ok && sqlite3_prepare_v2(dst,
                                  "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET "
                                  "value = excluded.value",
                                  -1, &upsert, nullptr) == SQLITE_OK;
    // ok carries through the whole chain: after the first failure the remaining steps are skipped,
    // and the error message of that failure is still the connection's last one below.
    for (size_t i = 0; ok && i < rows.size(); ++i) {
        ok = bindRow(upsert, rows[i]);
    }
    sqlite3_finalize(upsert);
    ok = ok && sqlite3_exec(dst, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // One self-contained file: the copy may travel without companions.
    ok = ok && sqlite3_exec(dst, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        *why = sqlite3_errmsg(dst);
    }
    if (sqlite3_close_v2(dst) != SQLITE_OK && ok) {
        *why = "cannot close the copy";
        ok = false;
    }
    if (!ok) {
        // Removes the half-made copy with its companions, so that a second try is not refused by
        // the check for existing files.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            fs::remove(to + suffix, ec);
        }
    }
    return ok;
}

// The first free name: path.tag-stamp, then the same with -2, -3 and so on. A name with only a log
// beside it counts as taken, because a database put there would be joined to that log.
std::string UserDefault::asideName(const std::string& path, const std::string& tag) {
    const std::string base = path + "." + tag + "-" + utcStamp();
    std::error_code ec;
    std::string target = base;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    return target;
}

// Renames the database, its log and its index together, as rows may exist only in the log. Parts
// that are missing are skipped, so it also works for a log alone, as recoverOrphanLog() needs it.
bool UserDefault::moveFileAside(const std::string& path, const std::string& tag, std::string* newPath) {
    const std::string target = asideName(path, tag);
    std::error_code ec;
    std::vector<std::pair<std::string, std::string>> moved;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (!fs::exists(from, ec)) {
            continue;
        }
        fs::rename(from, target + suffix, ec);
        if (ec) {
            // A log left beside a fresh file would be replayed into it: all or nothing.
            for (const auto& [original, now] : moved) {
                fs::rename(now, original, ec);
            }
            return false;
        }
        moved.emplace_back(from, target + suffix);
    }
    if (newPath != nullptr) {
        *newPath = target;
    }
    return true;
}

UserDefault* UserDefault::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new UserDefault());
    }
    return slot.get();
}

// The destructor only closes the file. Values set since the last flush are dropped, and the next
// getInstance() loads the store again.
void UserDefault::destroyInstance() {
    instanceSlot().reset();
}

std::string UserDefault::getSavePath() {
    return FileUtils::getInstance()->getWritablePath() + FILE_NAME;
}

UserDefault::~UserDefault() {
    close();
}

// Below one attempt openWaiting() would report Busy without having tried, hence the clamp. The
// setting is shared by the process and outlives the instance.
void UserDefault::setOpenRetry(int attempts, int millisBetween) {
    openRetry().attempts = std::max(1, attempts);
    openRetry().millisBetween = std::max(0, millisBetween);
}

// Leaves the queue empty, so each line is handed out once; noticeHistory() still has it.
std::vector<std::string> UserDefault::takeNotices() {
    return std::exchange(noticeQueue(), {});
}

const std::vector<std::string>& UserDefault::noticeHistory() {
    return noticeLog();
}

void UserDefault::notice(const std::string& line) {
    engine::log("save store: " + line);
    // A process that opens store after store (a fuzzer, a test run) keeps only the latest.
    constexpr size_t kKept = 100;
    for (std::vector<std::string>* list : {&noticeQueue(), &noticeLog()}) {
        // The oldest line goes before the new one is added, so neither list grows beyond 100.
        if (list->size() >= kKept) {
            list->erase(list->begin());
        }
        list->push_back(line);
    }
}

namespace {
std::function<void()>& flushObserver() {
    static std::function<void()> observer;
    return observer;
}
}  // namespace

// Replaces the former observer; an empty function switches it off. It runs at the end of a flush
// that wrote, not for one that had nothing to do or failed.
void UserDefault::setFlushObserver(std::function<void()> observer) {
    flushObserver() = std::move(observer);
}

// --- values -------------------------------------------------------------------------------------

const UserDefault::Value* UserDefault::find(const std::string& key) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// Changes memory only and notes the key for the next flush. pending_ holds keys without values, so
// a key set five times is written once, with its last value.
void UserDefault::set(const std::string& key, Value value) {
    ensureLoaded();
    auto it = values_.find(key);
    // The variant compares type as well as value: an integer 1 and a real 1.0 differ, so such a
    // change is still written.
    if (it != values_.end() && it->second == value) {
        return;  // unchanged values cost nothing at flush
    }
    values_.insert_or_assign(key, std::move(value));
    pending_.insert(key);
}

// Numbers are true unless zero. Text has to be a whole number: "0" is false and "2" is true, while
// "true" does not parse and gives the default.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const Value* v = find(key);
    if (v == nullptr) {
        return defaultValue;
    }
    if (const auto* i = std::get_if<int64_t>(v)) {
        return *i != 0;
    }
    if (const auto* d = std::get_if<double>(v)) {
        return *d != 0.0;
    }
    int64_t parsed = 0;
    return parseWholeInt64(std::get<std::string>(*v), &parsed) ? parsed != 0 : defaultValue;
}

// Converts what is stored to an int without wrapping: integers are clamped, reals are cut toward
// zero (2.9 gives 2, -2.9 gives -2), and text must be a whole number or the default is returned.
int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const Value* v = find(key);
    if (v == nullptr) {
        return defaultValue;
    }
    if (const auto* i = std::get_if<int64_t>(v)) {
        return saturateToInt(*i);
    }
    if (const auto* d = std::get_if<double>(v)) {
        // NaN would fail both range tests below and reach the cast.
        if (std::isnan(*d)) {
            return defaultValue;
        }
        // The range is tested before the cast, because converting a double outside the range of
        // int is undefined behaviour.
        if (*d >= 2147483647.0) {
            return std::numeric_limits<int>::max();
        }
        if (*d <= -2147483648.0) {
            return std::numeric_limits<int>::min();
        }
        return static_cast<int>(*d);
    }
    int64_t parsed = 0;
    return parseWholeInt64(std::get<std::string>(*v), &parsed) ? saturateToInt(parsed) : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    const Value* v = find(key);
    if (v == nullptr) {
        return defaultValue;
    }
    if (const auto* i = std::get_if<int64_t>(v)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(v)) {
        return *d;
    }
    const std::string& text = std::get<std::string>(*v);
    double parsed = 0.0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be consumed: "1.5" gives 1.5, while "1.5x" and "" give the default.
    return (!text.empty() && ec == std::errc() && ptr == text.data() + text.size()) ? parsed : defaultValue;
}

// Works for each stored type: the integer 7 reads as "7" and a real goes through doubleText(). The
// default is used only when the key is missing.
std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const Value* v = find(key);
    if (v == nullptr) {
        return defaultValue;
    }
    if (const auto* i = std::get_if<int64_t>(v)) {
        return std::to_string(*i);
    }
    if (const auto* d = std::get_if<double>(v)) {
        return doubleText(*d);
    }
    return std::get<std::string>(*v);
}

bool UserDefault::hasKey(const std::string& key) {
    return find(key) != nullptr;
}

// Stored as the integer 1 or 0, as the value has no boolean type of its own; storedType()
// therefore reports Integer for it.
void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, int64_t{value ? 1 : 0});
}
void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, int64_t{value});
}
void UserDefault::setDoubleForKey(const std::string& key, double value) {
    set(key, value);
}
void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, value);
}

// Noting a key that values_ no longer holds is what makes writePending() delete its row. A key
// that was not there leaves nothing to write.
void UserDefault::deleteValueForKey(const std::string& key) {
    ensureLoaded();
    if (values_.erase(key) > 0) {
        pending_.insert(key);
    }
}

// Whether a connection for writing is open now. It is false while the game plays from a save that
// was read without writing, because readWithoutWriting() closes its connection.
bool UserDefault::isOpen() {
    ensureLoaded();
    return db_ != nullptr;
}

// --- the file -----------------------------------------------------------------------------------

void UserDefault::ensureLoaded() {
    if (loaded_) {
        return;
    }
    // Set before the work, so loading is tried once whatever comes of it; later tries to open the
    // file belong to flush().
    loaded_ = true;
    const std::string path = getSavePath();
    removeImportLeftover(path);
    // Has to run before open(), which would create a new database next to the orphan log and lose
    // what the log holds.
    recoverOrphanLog(path);
    // Nothing more to do if the file is open, if saving is off for the run (the file then stays
    // untouched), or if there is no file to read.
    if (open() || offForTheRun_ || !FileUtils::isFileExist(path)) {
        return;
    }
    // A save on a read-only disk or in a read-only folder often cannot be opened for writing but
    // can still be read: the game plays on from it, and each flush says why it cannot save.
    std::string why;
    if (readWithoutWriting(path, &why)) {
        savingOff(path + " can only be read, not written; the game goes on from it and saves once it can",
                  false);
        return;
    }
    // A save that exists but cannot be read now must not be written over by a game that never saw
    // it; the first flush that can write keeps it aside (see flush()).
    unreadFile_ = true;
}

void UserDefault::removeImportLeftover(const std::string& path) {
    // Only an import makes this file, and an import holds the data folder for itself while it runs.
    const std::string part = path + ".import-part";
    std::error_code ec;
    bool removed = false;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        // remove() stands first on purpose: with the operands swapped, the first success would
        // short-circuit the rest and leave the other files behind.
        removed = fs::remove(part + suffix, ec) || removed;
    }
    if (removed) {
        engine::log("save store: removed " + part + ", left by an import that did not finish");
    }
}

// Handles a log that has content but no database beside it. The log is moved aside, given a blank
// database page of the right size and read through SQLite; the rows found go into values_ and
// pending_, from where the following open() writes them into the new file.
void UserDefault::recoverOrphanLog(const std::string& path) {
    std::error_code ec;
    const std::string wal = path + "-wal";
    if (fs::exists(path, ec) || !fs::is_regular_file(wal, ec) || fs::file_size(wal, ec) == 0) {
        return;
    }
    // Opening a database beside this log would throw the log away: it may hold the whole save.
    std::string aside;
    if (!moveFileAside(path, "orphan-wal", &aside)) {
        savingOff(
            "the save's log " + wal + " has no database and cannot be moved aside; this run does not save",
            true);
        return;
    }
    // A blank first page beside the log lets SQLite read the pages the log holds (page 1 among
    // them). Never an empty file: SQLite deletes the log beside a database of no pages.
    std::vector<char> walHeader(32, 0);
    uint32_t pageSize = 0;
    if (FILE* in = std::fopen((aside + "-wal").c_str(), "rb")) {
        if (std::fread(walHeader.data(), 1, walHeader.size(), in) == walHeader.size()) {
            // Bytes 8 to 11 of a WAL header hold the page size, high byte first: 00 00 10 00 gives
            // 4096. If the header cannot be read in full, pageSize stays 0 and the check below
            // turns it down.
            for (int i = 8; i < 12; ++i) {
                pageSize = (pageSize << 8) | static_cast<unsigned char>(walHeader[static_cast<size_t>(i)]);
            }
        }
        std::fclose(in);
    }
    int fd = -1;
    // SQLite page sizes are powers of two from 512 to 65536; pageSize & (pageSize - 1) is 0 for
    // powers of two such as 4096, but not for 5000.
    if (pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0) {
        // O_EXCL refuses to write over a file that already has this name.
        fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const std::vector<char> blank(pageSize, 0);
        // A partly written page is of no use to SQLite, so the file is removed and fd is set back
        // to mark the failure. After a good write fd is closed but keeps its number, which tells
        // the code below that the blank file exists.
        if (fd >= 0 && ::write(fd, blank.data(), blank.size()) != static_cast<ssize_t>(blank.size())) {
            ::close(fd);
            fs::remove(aside, ec);
            fd = -1;
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    sqlite3* db = nullptr;
    int version = -1;
    std::string why;
    std::vector<Row> rows;
    if (fd >= 0 && openReadOnly(aside, &db, &why, &version, nullptr) == FileStatus::Ok && version >= 0) {
        // The result is ignored: whatever rows come before an error are worth having.
        readTypedRows(db, &rows, &why);
    }
    sqlite3_close_v2(db);
    if (rows.empty()) {
        if (fd >= 0) {
            // Only the blank page made here goes; the log stays under its new name.
            fs::remove(aside, ec);
        }
        notice("a save log without its database (" + wal + ") is kept at " + aside +
               "-wal; nothing in it reads as a save");
        return;
    }
    for (Row& row : rows) {
        const std::string key = row.key;
        values_.insert_or_assign(key, valueOf<Value>(std::move(row)));
        // Marked as changed, since the new file does not have these rows yet.
        pending_.insert(key);
    }
    notice("a save log without its database (" + wal + ") held a save: recovered " +
           std::to_string(rows.size()) + " values from it; the log is kept at " + aside + "-wal");
}

// Repeats openChecked() while the file is locked and stops at any other status, good or bad. It
// pauses between attempts but not after the last one.
FileStatus UserDefault::openWaiting(const std::string& path, std::string* why) {
    FileStatus status = FileStatus::Busy;
    for (int attempt = 1; attempt <= openRetry().attempts; ++attempt) {
        status = openChecked(path, why);
        if (status != FileStatus::Busy) {
            break;
        }
        if (attempt < openRetry().attempts) {
            sqlite3_sleep(openRetry().millisBetween);
        }
    }
    return status;
}

// Opens the save for writing and decides what happens when that fails. A locked or newer file is
// left alone and saving stays off for the run; a folder or file out of reach may be tried again by
// a later flush; a damaged file is moved aside, salvaged and replaced. True means that db_ is
// open, not that the pending values are on disk.
bool UserDefault::open() {
    const std::string dir = FileUtils::getInstance()->getWritablePath();
    if (!FileUtils::createDirectories(dir)) {
        savingOff("cannot create the data folder " + dir + "; the game runs without saving until it can",
                  false);
        return false;
    }
    const std::string path = dir + FILE_NAME;
    std::string why;
    const FileStatus status = openWaiting(path, &why);
    switch (status) {
        case FileStatus::Ok:
            if (!pending_.empty()) {
                // Values recovered before the file existed go to disk at once.
                std::string writeWhy;
                if (writePending(&writeWhy)) {
                    pending_.clear();
                } else {
                    // The keys stay in pending_, so the next flush writes them; the rollback ends
                    // the open transaction, without which that flush could not begin its own.
                    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                }
            }
            return true;
        case FileStatus::Busy:
            savingOff("the save " + path + " is locked by another program (" + why +
                          "); this run does not save, and the file is left as it is. Close the other program "
                          "and start the game again",
                      true);
            return false;
        case FileStatus::Newer: {
            std::string readWhy;
            // Reading comes before the message, which says whether the game has the values. A
            // newer file whose kv table has changed its layout is not read at all.
            const bool read = readWithoutWriting(path, &readWhy, true);
            savingOff("the save " + path + ": " + why +
                          (read ? "; the game plays from it but does not save in this run"
                                : "; it is left untouched and this run does not save"),
                      true);
            return false;
        }
        case FileStatus::OutOfReach:
            savingOff("cannot open " + path + ": " + why + "; the game runs without saving until it can",
                      false);
            return false;
        case FileStatus::Damaged:
            break;
    }
    std::string aside;
    // The damaged file must be gone from path before a fresh one is made there. If it cannot be
    // moved, saving is off for the run, which keeps it from being overwritten.
    if (!moveFileAside(path, "damaged", &aside)) {
        savingOff(path + " is unusable (" + why + ") and cannot be moved aside; the game runs without saving",
                  true);
        return false;
    }
    // Fills values_ and pending_ from the old file first, so the writePending() below carries the
    // rows over into the fresh one.
    salvageInto(aside);
    const FileStatus fresh = openChecked(path, &why);
    if (fresh != FileStatus::Ok) {
        savingOff(
            "cannot create a fresh " + path + ": " + why + "; the game runs without saving until it can",
            false);
        return false;
    }
    std::string writeWhy;
    // A failed write still leaves a usable store: the salvaged values stay in memory and in
    // pending_ for the next flush.
    const bool written = pending_.empty() || writePending(&writeWhy);
    if (written) {
        pending_.clear();
    } else {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    notice(path + " was unusable (" + why + "); it is kept at " + aside + " and the game " +
           (values_.empty()
                ? "starts a fresh save"
                : "goes on with the " + std::to_string(values_.size()) + " values that still read"));
    return true;
}

// Takes over the rows of a moved file that still read. No integrity check runs, as the file has
// already failed one, and the result of the read is ignored, so rows before a damaged page are
// kept.
void UserDefault::salvageInto(const std::string& asidePath) {
    // Past the integrity check: every row that still reads is worth keeping.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(asidePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        std::vector<Row> rows;
        std::string why;
        readTypedRows(db, &rows, &why);
        for (Row& row : rows) {
            const std::string key = row.key;
            // What is in memory wins over the old file. The pending_ test covers deletions, which
            // values_ does not show: without it a deleted key would come back.
            if (values_.count(key) > 0 || pending_.count(key) > 0) {
                continue;
            }
            values_.emplace(key, valueOf<Value>(std::move(row)));
            pending_.insert(key);
        }
    }
    sqlite3_close_v2(db);
}

// Opens the file, prepares the two statements that writePending() uses and merges the rows into
// values_. db_ must be null on entry because it is overwritten. On failure everything is closed
// again, so db_ is non-null only when the store is ready for writing.
FileStatus UserDefault::openChecked(const std::string& path, std::string* why) {
    FileStatus status = openStoreFile(path, &db_, why);
    if (status != FileStatus::Ok) {
        return status;
    }
    const char* upsertSql =
        "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    if (sqlite3_prepare_v2(db_, upsertSql, -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK) {
        *why = sqlite3_errmsg(db_);
        close();
        return FileStatus::OutOfReach;
    }
    if (!readRows(why)) {
        close();
        // A failed read after a passed integrity check is reported as out of reach, so open() does
        // not move the file aside for it.
        return FileStatus::OutOfReach;
    }
    return FileStatus::Ok;
}

// Loads the values through a read-only connection and closes it again. A newer save is accepted
// only if the caller allows it and its kv table still has the known layout.
bool UserDefault::readWithoutWriting(const std::string& path, std::string* why, bool allowNewer) {
    sqlite3* db = nullptr;
    int version = -1;
    bool readable = false;
    const FileStatus status = openReadOnly(path, &db, why, &version, &readable);
    if (status != FileStatus::Ok && !(allowNewer && status == FileStatus::Newer && readable)) {
        sqlite3_close_v2(db);
        return false;
    }
    // Lent to db_ because readRows() reads from there; close() takes it back, so a later flush
    // finds no connection and opens the file properly.
    db_ = db;
    const bool ok = version < 0 || readRows(why);
    close();
    return ok;
}

bool UserDefault::readRows(std::string* why) {
    std::vector<Row> rows;
    // All rows are read before any is merged, so a read that breaks off leaves values_ as it was.
    if (!readTypedRows(db_, &rows, why)) {
        return false;
    }
    values_.reserve(values_.size() + rows.size());
    for (Row& row : rows) {
        // Values set in memory while the file was out of reach are newer than the file's (a
        // pending deletion among them); try_emplace keeps any value already there.
        if (!pending_.empty() && pending_.count(row.key) > 0) {
            continue;
        }
        std::string key = std::move(row.key);
        values_.try_emplace(std::move(key), valueOf<Value>(std::move(row)));
    }
    return true;
}

// Saving counts as on while no reason is recorded; the text is the latest one given to
// savingOff().
UserDefault::Status UserDefault::status() const {
    return Status{offReason_.empty(), offReason_};
}

// The first tag wins until keepCopy() has used it; further requests before that add no second
// copy.
void UserDefault::keepCopyBeforeNextWrite(const std::string& tag) {
    if (keepCopyTag_.empty()) {
        keepCopyTag_ = tag;
    }
}

// The type as stored, before any conversion. The getters hide it: text "5" also reads as 5 through
// getIntegerForKey().
UserDefault::StoredType UserDefault::storedType(const std::string& key) {
    const Value* v = find(key);
    if (v == nullptr) {
        return StoredType::Missing;
    }
    if (std::holds_alternative<int64_t>(*v)) {
        return StoredType::Integer;
    }
    return std::holds_alternative<double>(*v) ? StoredType::Real : StoredType::Text;
}

// forTheRun is a latch: once set, later calls with false do not lift it. A repeated reason gives
// no new notice, so a disk that stays full does not add a line at each flush.
void UserDefault::savingOff(const std::string& reason, bool forTheRun) {
    offForTheRun_ = offForTheRun_ || forTheRun;
    if (offReason_ != reason) {
        offReason_ = reason;
        notice("saving is off: " + reason);
    }
}

// Does nothing if saving was never off or is off for the run, so the notice appears only on a real
// return to saving.
void UserDefault::savingOn() {
    if (!offReason_.empty() && !offForTheRun_) {
        offReason_.clear();
        notice(kSavingWorksAgain);
    }
}

bool UserDefault::keepCopy(std::string* why) {
    const std::string target = asideName(getSavePath(), keepCopyTag_);
    sqlite3_stmt* stmt = nullptr;
    // VACUUM INTO writes one complete database, including rows that are still in the log, which a
    // plain copy of the main file would miss. It cannot run inside a transaction, so this must not
    // be called between writePending()'s BEGIN and COMMIT.
    int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, target.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        *why = "cannot keep a copy of the save as found at " + target + ": " + sqlite3_errmsg(db_);
        std::error_code ec;
        fs::remove(target, ec);
        return false;
    }
    notice("the game repaired values it read; the save as it was found is kept at " + target);
    // Cleared only after success; on failure the tag stays and a later flush with changes tries
    // the copy again.
    keepCopyTag_.clear();
    return true;
}

// Writes the pending changes to the file, opening it first if needed. True means that nothing is
// left to write; false leaves the unsaved keys in pending_ for another call. With no changes it
// returns before touching the file, even if none is open.
bool UserDefault::flush() {
    ensureLoaded();
    if (offForTheRun_) {
        engine::logOnce("save-store-off", "save store: not saved: " + offReason_);
        return false;
    }
    if (pending_.empty()) {
        return true;
    }
    // The start could not open the file or only read it; each flush with changes tries again here.
    if (db_ == nullptr) {
        const std::string path = getSavePath();
        // The file holds a save whose values this run never saw. Writing into it would mix the
        // two, so it is moved aside first, or nothing is saved if that fails.
        if (unreadFile_ && FileUtils::isFileExist(path)) {
            std::string aside;
            if (!moveFileAside(path, "unread", &aside)) {
                savingOff("the save " + path +
                              " could not be read at start and cannot be moved aside; the game "
                              "runs without saving until it can",
                          false);
                return false;
            }
            notice("the save that could not be read at start is kept at " + aside +
                   "; the game is saved afresh");
        }
        // From here on no unread file is in the way, so a later flush must not move the new save
        // aside.
        unreadFile_ = false;
        if (!open()) {
            engine::log("save store: not saved: the save file cannot be opened");
            return false;
        }
    }
    std::string why;
    if (!keepCopyTag_.empty() && !keepCopy(&why)) {
        savingOff(why, false);
        return false;
    }
    if (!writePending(&why)) {
        // Autocommit 0 means that the transaction is still open. SQLite rolls back by itself on
        // some errors, and then there is nothing left to undo.
        if (sqlite3_get_autocommit(db_) == 0) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        savingOff("not saved: " + why, false);
        return false;
    }
    // Only after the commit: cleared earlier, a failed write would lose track of the changes.
    pending_.clear();
    savingOn();
    if (flushObserver()) {
        flushObserver()();
    }
    return true;
}

// Writes the keys in pending_ as one transaction, so the file gets all of them or none. It neither
// clears pending_ nor rolls back on failure; both are left to the caller, which has to end the
// transaction before the next attempt.
bool UserDefault::writePending(std::string* why) {
    auto fail = [&](const char* what) {
        *why = std::string(what) + ": " + sqlite3_errmsg(db_);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("cannot start the transaction");
    }
    for (const std::string& key : pending_) {
        auto it = values_.find(key);
        // The state in values_ decides at write time: a key deleted and then set again is
        // upserted, one set and then deleted is erased.
        sqlite3_stmt* stmt = it == values_.end() ? erase_ : upsert_;
        sqlite3_reset(stmt);
        // No copy is made: the key lives in pending_ and the text in values_, and neither changes
        // during the loop. The bindings are cleared after the step, before either can change.
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values_.end()) {
            const Value& v = it->second;
            if (const auto* i = std::get_if<int64_t>(&v)) {
                sqlite3_bind_int64(stmt, 2, *i);
            } else if (const auto* d = std::get_if<double>(&v)) {
                sqlite3_bind_double(stmt, 2, *d);
            } else {
                const std::string& s = std::get<std::string>(v);
                sqlite3_bind_text(stmt, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) {
            return fail(("cannot write \"" + key + "\"").c_str());
        }
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("cannot commit");
    }
    return true;
}

// May be called at any time and more than once, also with half of the statements prepared, since
// finalizing null does nothing. Statements go before the connection: sqlite3_close_v2() would
// otherwise keep the file open until the last of them is finalized.
void UserDefault::close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = nullptr;
    erase_ = nullptr;
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

}  // namespace engine
