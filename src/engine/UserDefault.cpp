#include "engine/UserDefault.h"

#include <sqlite3.h>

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

namespace engine {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

UserDefault::LogHandler& logHandler() {
    static UserDefault::LogHandler handler;
    return handler;
}

bool parseWholeInt64(const std::string& text, int64_t* out) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first == last) {
        return false;
    }
    auto [ptr, ec] = std::from_chars(first, last, *out);
    return ec == std::errc() && ptr == last;
}

int saturateToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (v < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(v);
}

std::string doubleText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// --- the file's layout ----------------------------------------------------------------------------

enum class FileStatus { Ok, Damaged, OutOfReach };

// The content is bad, as opposed to the file being out of reach (I/O, permissions, locks).
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

FileStatus failure(sqlite3* db, int rc, const char* what, std::string* why) {
    *why = std::string(what) + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return isDamage(rc) ? FileStatus::Damaged : FileStatus::OutOfReach;
}

// One step of the stored layout; applied in order, never reordered or edited once released.
struct Migration {
    int version;
    const char* sql;
};
constexpr Migration kMigrations[] = {
    {1, "CREATE TABLE meta(name TEXT PRIMARY KEY, value) WITHOUT ROWID"},
};
static_assert(kMigrations[std::size(kMigrations) - 1].version == UserDefault::SCHEMA_VERSION);

constexpr const char* kVersionName = "schema_version";

FileStatus integrityCheck(sqlite3* db, std::string* why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        return failure(db, rc, "cannot read the file", why);
    }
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

// Runs a query that answers one integer; *found is false when it gives no row.
int queryInt(sqlite3* db, const char* sql, bool* found, int* rcOut) {
    sqlite3_stmt* stmt = nullptr;
    *found = false;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    int64_t value = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            *found = sqlite3_column_type(stmt, 0) == SQLITE_INTEGER;
            value = sqlite3_column_int64(stmt, 0);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    *rcOut = rc;
    return saturateToInt(value);
}

// The schema version of an open file: -1 for an empty file, 0 for kv alone.
FileStatus readVersion(sqlite3* db, int* version, std::string* why) {
    bool found = false;
    int rc = SQLITE_OK;
    const int tables = queryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                                &found, &rc);
    if (rc != SQLITE_OK) {
        return failure(db, rc, "cannot read the tables", why);
    }
    const int hasKv = queryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'kv'", &found, &rc);
    if (rc != SQLITE_OK) {
        return failure(db, rc, "cannot read the tables", why);
    }
    if (tables == 0) {
        *version = -1;
        return FileStatus::Ok;
    }
    if (hasKv == 0) {
        *why = "not a save: it has no kv table";
        return FileStatus::Damaged;
    }
    // Each query's error is checked on its own: a read error must never pass for another layout,
    // which would move a healthy save aside.
    int layout[3] = {};
    const char* layoutQueries[3] = {
        "SELECT count(*) FROM pragma_table_info('kv') WHERE name = 'key' AND pk = 1",
        "SELECT count(*) FROM pragma_table_info('kv') WHERE name = 'value'",
        "SELECT count(*) FROM pragma_table_info('kv') WHERE pk > 0",
    };
    for (int i = 0; i < 3; ++i) {
        layout[i] = queryInt(db, layoutQueries[i], &found, &rc);
        if (rc != SQLITE_OK) {
            return failure(db, rc, "cannot read the kv table", why);
        }
    }
    const int keyIsPrimary = layout[0];
    const int hasValue = layout[1];
    const int primaryColumns = layout[2];
    if (keyIsPrimary != 1 || hasValue != 1 || primaryColumns != 1) {
        *why = "not a save: its kv table has another layout";
        return FileStatus::Damaged;
    }
    const int hasMeta = queryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'meta'", &found, &rc);
    if (rc != SQLITE_OK) {
        return failure(db, rc, "cannot read the tables", why);
    }
    if (hasMeta == 0) {
        *version = 0;
        return FileStatus::Ok;
    }
    const int stored = queryInt(db, "SELECT value FROM meta WHERE name = 'schema_version'", &found, &rc);
    if (rc != SQLITE_OK) {
        return failure(db, rc, "cannot read the schema version", why);
    }
    if (!found || stored < 1) {
        *why = "not a save: its schema version is missing or invalid";
        return FileStatus::Damaged;
    }
    if (stored > UserDefault::SCHEMA_VERSION) {
        *why = "written by a newer version of the game (schema " + std::to_string(stored) + ", this version reads up to " +
               std::to_string(UserDefault::SCHEMA_VERSION) + ")";
        return FileStatus::Damaged;
    }
    *version = stored;
    return FileStatus::Ok;
}

// Brings the file to SCHEMA_VERSION in one transaction, so a crash leaves it at its old version.
FileStatus migrate(sqlite3* db, int version, std::string* why) {
    if (version == UserDefault::SCHEMA_VERSION) {
        return FileStatus::Ok;
    }
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return failure(db, rc, "cannot update the file's layout", why);
    }
    auto abort = [&](int code) {
        FileStatus status = failure(db, code, "cannot update the file's layout", why);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return status;
    };
    if (version < 0) {
        rc = sqlite3_exec(db, "CREATE TABLE kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID", nullptr, nullptr, nullptr);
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
    const std::string setVersion = std::string("INSERT INTO meta(name, value) VALUES('") + kVersionName + "', " +
                                   std::to_string(UserDefault::SCHEMA_VERSION) +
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
    if ((status = readVersion(*db, &version, why)) != FileStatus::Ok) {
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
        UserDefault::log("save store: " + path + " cannot use the WAL journal (" + sqlite3_errmsg(*db) +
                         "); saving may fail");
    }
    // WAL with FULL syncs the log at every commit: a finished save survives a power cut.
    rc = sqlite3_exec(*db, "PRAGMA synchronous = FULL; PRAGMA wal_autocheckpoint = 256; "
                           "PRAGMA journal_size_limit = 1048576",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return done(failure(*db, rc, "cannot set up the journal", why));
    }
    if ((status = migrate(*db, version, why)) == FileStatus::Ok) {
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

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

bool UserDefault::checkSaveFile(const std::string& path, std::string* why) {
    std::string reason;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        reason = fs::exists(path, ec) ? "not a regular file" : "no such file";
        if (why != nullptr) {
            *why = reason;
        }
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    FileStatus status = FileStatus::Ok;
    int version = -1;
    if (rc != SQLITE_OK) {
        status = failure(db, rc, "cannot open", &reason);
    } else if ((status = integrityCheck(db, &reason)) == FileStatus::Ok &&
               (status = readVersion(db, &version, &reason)) == FileStatus::Ok && version < 0) {
        reason = "not a save: the database is empty";
        status = FileStatus::Damaged;
    }
    sqlite3_close_v2(db);
    if (status != FileStatus::Ok && why != nullptr) {
        *why = reason;
    }
    return status == FileStatus::Ok;
}

std::string UserDefault::asideName(const std::string& path, const std::string& tag) {
    const std::string base = path + "." + tag + "-" + utcStamp();
    std::error_code ec;
    std::string target = base;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    return target;
}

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

void UserDefault::destroyInstance() { instanceSlot().reset(); }

std::string UserDefault::getSavePath() { return FileUtils::getInstance()->getWritablePath() + FILE_NAME; }

UserDefault::~UserDefault() { close(); }

void UserDefault::setLogHandler(LogHandler handler) { logHandler() = std::move(handler); }

namespace {
std::function<void()>& flushObserver() {
    static std::function<void()> observer;
    return observer;
}
}  // namespace

void UserDefault::setFlushObserver(std::function<void()> observer) { flushObserver() = std::move(observer); }

void UserDefault::log(std::string_view line) {
    if (logHandler()) {
        logHandler()(line);
    } else {
        std::fprintf(stderr, "pomuta: %.*s\n", static_cast<int>(line.size()), line.data());
    }
}

// --- values -------------------------------------------------------------------------------------

const UserDefault::Value* UserDefault::find(const std::string& key) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void UserDefault::set(const std::string& key, Value value) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) {
        return;  // unchanged values cost nothing at flush
    }
    values_.insert_or_assign(key, std::move(value));
    pending_.insert(key);
}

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

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const Value* v = find(key);
    if (v == nullptr) {
        return defaultValue;
    }
    if (const auto* i = std::get_if<int64_t>(v)) {
        return saturateToInt(*i);
    }
    if (const auto* d = std::get_if<double>(v)) {
        if (std::isnan(*d)) {
            return defaultValue;
        }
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
    return (!text.empty() && ec == std::errc() && ptr == text.data() + text.size()) ? parsed : defaultValue;
}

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

bool UserDefault::hasKey(const std::string& key) { return find(key) != nullptr; }

void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, int64_t{value ? 1 : 0}); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { set(key, int64_t{value}); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { set(key, value); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { set(key, value); }

void UserDefault::deleteValueForKey(const std::string& key) {
    ensureLoaded();
    if (values_.erase(key) > 0) {
        pending_.insert(key);
    }
}

bool UserDefault::isOpen() {
    ensureLoaded();
    return db_ != nullptr;
}

// --- the file -----------------------------------------------------------------------------------

void UserDefault::ensureLoaded() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    if (open() || !FileUtils::isFileExist(getSavePath())) {
        return;
    }
    // A save on a read-only disk or in a read-only folder often cannot be opened for writing but
    // can still be read: the game plays on from it, and each flush says why it cannot save.
    std::string why;
    if (readWithoutWriting(getSavePath(), &why)) {
        log("save store: " + getSavePath() + " could only be opened for reading; the game goes on from it and saves "
            "once it can be written");
        return;
    }
    // A save that exists but cannot be read now must not be written over by a game that never saw
    // it; the first flush keeps it aside (see flush()).
    unreadFile_ = true;
}

bool UserDefault::readWithoutWriting(const std::string& path, std::string* why) {
    auto check = [&](const std::string& name, int flags, int* version) -> sqlite3* {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            failure(db, rc, "cannot open", why);
        } else if (integrityCheck(db, why) == FileStatus::Ok && readVersion(db, version, why) == FileStatus::Ok) {
            return db;
        }
        sqlite3_close_v2(db);
        return nullptr;
    };
    int version = -1;
    sqlite3* db = check(path, SQLITE_OPEN_READONLY, &version);
    std::error_code ec;
    const std::string wal = path + "-wal";
    if (db == nullptr && (!fs::exists(wal, ec) || fs::file_size(wal, ec) == 0)) {
        // A WAL-mode file needs its index beside it, which a read-only folder cannot take. With no
        // log to replay the file alone is the whole save, and nothing here may write it.
        db = check(fileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, &version);
    }
    if (db == nullptr) {
        return false;
    }
    db_ = db;
    const bool ok = version < 0 || readRows(why);
    close();
    return ok;
}

bool UserDefault::open() {
    const std::string dir = FileUtils::getInstance()->getWritablePath();
    if (!FileUtils::createDirectories(dir)) {
        log("save store: cannot create the data directory " + dir + "; the game runs without saving until it can");
        return false;
    }
    const std::string path = dir + FILE_NAME;
    std::string why;
    bool damaged = false;
    if (openChecked(path, &damaged, &why)) {
        return true;
    }
    if (!damaged) {
        log("save store: cannot open " + path + ": " + why + "; the game runs without saving until it can");
        return false;
    }
    std::string aside;
    if (!moveFileAside(path, "damaged", &aside)) {
        log("save store: " + path + " is unusable (" + why + ") and cannot be moved aside; the game runs "
            "without saving");
        return false;
    }
    log("save store: " + path + " is unusable (" + why + "); moved it to " + aside + " and started a fresh save");
    damaged = false;
    if (openChecked(path, &damaged, &why)) {
        return true;
    }
    log("save store: cannot create a fresh " + path + ": " + why + "; the game runs without saving until it can");
    return false;
}

bool UserDefault::openChecked(const std::string& path, bool* damaged, std::string* why) {
    *damaged = false;
    FileStatus status = openStoreFile(path, &db_, why);
    if (status != FileStatus::Ok) {
        *damaged = status == FileStatus::Damaged;
        return false;
    }
    const char* upsertSql = "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    if (sqlite3_prepare_v2(db_, upsertSql, -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK) {
        *why = sqlite3_errmsg(db_);
        close();
        return false;
    }
    if (!readRows(why)) {
        close();
        return false;
    }
    return true;
}

bool UserDefault::readRows(std::string* why) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &stmt, nullptr) != SQLITE_OK) {
        *why = sqlite3_errmsg(db_);
        return false;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(stmt, 0);
        if (k == nullptr) {
            continue;
        }
        std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        // Values set in memory while the file was out of reach are newer than the file's.
        if (values_.count(key) > 0 || pending_.count(key) > 0) {
            continue;
        }
        switch (sqlite3_column_type(stmt, 1)) {
        case SQLITE_INTEGER:
            values_.emplace(std::move(key), static_cast<int64_t>(sqlite3_column_int64(stmt, 1)));
            break;
        case SQLITE_FLOAT:
            values_.emplace(std::move(key), sqlite3_column_double(stmt, 1));
            break;
        case SQLITE_TEXT: {
            const unsigned char* t = sqlite3_column_text(stmt, 1);
            values_.emplace(std::move(key), std::string(reinterpret_cast<const char*>(t),
                                                        static_cast<size_t>(sqlite3_column_bytes(stmt, 1))));
            break;
        }
        default:
            break;  // NULL or BLOB: not a value this store writes; read as missing
        }
    }
    if (rc != SQLITE_DONE) {
        *why = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

bool UserDefault::flush() {
    ensureLoaded();
    if (pending_.empty()) {
        return true;
    }
    if (db_ == nullptr) {
        const std::string path = getSavePath();
        if (unreadFile_ && FileUtils::isFileExist(path)) {
            std::string aside;
            if (!moveFileAside(path, "unread", &aside)) {
                log("save store: not saved: the save that could not be read at start cannot be moved aside");
                return false;
            }
            log("save store: the save that could not be read at start is kept at " + aside +
                "; the game is saved afresh");
        }
        unreadFile_ = false;
        if (!open()) {
            log("save store: not saved: the save file cannot be opened");
            return false;
        }
    }
    std::string why;
    if (!writePending(&why)) {
        if (sqlite3_get_autocommit(db_) == 0) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        log("save store: not saved: " + why);
        return false;
    }
    pending_.clear();
    if (flushObserver()) {
        flushObserver()();
    }
    return true;
}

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
        sqlite3_stmt* stmt = it == values_.end() ? erase_ : upsert_;
        sqlite3_reset(stmt);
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
