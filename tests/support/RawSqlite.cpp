/*
 * Reads and edits database files directly, for tests that prepare or compare what is on disk.
 * readKv(), execSql() and querySql() each work through a local Connection, whose destructor closes
 * the database when the call returns or throws. The other helpers read, replace and list plain
 * files without SQLite. No state is kept between calls.
 */
#include "support/RawSqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

namespace {

// A connection that closes itself. It names the platform's own VFS, so it sees the disk as it is
// even while a test's failing VFS is the default.
class Connection {
public:
    explicit Connection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "unix") !=
            SQLITE_OK) {
            // SQLite normally hands out a handle even when opening fails. Its message must be
            // copied before the handle is closed, and closing is done here because the destructor
            // does not run after a throw.
            std::string msg = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close_v2(db_);
            throw std::runtime_error("cannot open " + path + ": " + msg);
        }
        // Waits up to two seconds for a lock held by another connection instead of failing at once
        // with SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 2000);
    }
    ~Connection() { sqlite3_close_v2(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// NULL becomes an empty string. The length is asked for after the text, because converting to text
// can change it, and using it keeps embedded zero bytes.
std::string columnText(sqlite3_stmt* stmt, int i) {
    const unsigned char* t = sqlite3_column_text(stmt, i);
    return t == nullptr ? std::string()
                        : std::string(reinterpret_cast<const char*>(t),
                                      static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
}

}  // namespace

std::map<std::string, RawValue> readKv(const std::string& path) {
    Connection c(path);
    sqlite3_stmt* stmt = nullptr;
    // typeof() keeps apart what the cast makes equal: the integer 5 and the text '5' both read
    // "5", but their types are "integer" and "text".
    if (sqlite3_prepare_v2(c.get(), "SELECT key, typeof(value), CAST(value AS TEXT) FROM kv", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        throw std::runtime_error(std::string("cannot read kv: ") + sqlite3_errmsg(c.get()));
    }
    std::map<std::string, RawValue> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        rows[columnText(stmt, 0)] = RawValue{columnText(stmt, 1), columnText(stmt, 2)};
    }
    sqlite3_finalize(stmt);
    return rows;
}

void execSql(const std::string& path, const std::string& sql) {
    Connection c(path);
    char* err = nullptr;
    if (sqlite3_exec(c.get(), sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err != nullptr ? err : "unknown error";
        // sqlite3_exec() allocates the message, so it is copied first and then released with
        // SQLite's own function.
        sqlite3_free(err);
        throw std::runtime_error("sql failed: " + msg + " in: " + sql);
    }
}

std::vector<std::string> querySql(const std::string& path, const std::string& sql) {
    Connection c(path);
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in `sql` is compiled; the text after it is ignored.
    if (sqlite3_prepare_v2(c.get(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        throw std::runtime_error(std::string("query failed: ") + sqlite3_errmsg(c.get()) + " in: " + sql);
    }
    std::vector<std::string> out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        out.push_back(columnText(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return out;
}

std::vector<char> readFileBytes(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::vector<char>& bytes) {
    // Truncation keeps the tail of a longer old file from surviving behind shorter new bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::string> filesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code, a directory that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; an empty prefix takes every name.
        if (name.rfind(prefix, 0) == 0) {
            names.push_back(name);
        }
    }
    // Directory order is unspecified; sorting lets tests compare the list directly.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
