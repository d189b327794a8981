#pragma once
// The persistent key-value store: typed values (bool, integer, double, string) under string keys,
// kept in DATA_DIR/save.sqlite3 in the table kv(key TEXT PRIMARY KEY, value) (integers and bools as
// INTEGER, doubles as REAL, strings as TEXT), so any SQLite client can read a save.
//
// Every row is read into memory on first use; getters answer from memory and setters change it.
// flush() writes every value changed since the last flush in one transaction (WAL journal,
// synchronous=FULL): a finished flush survives a crash or a power cut, an interrupted one leaves
// the previous state whole. A failed flush keeps the changes pending for the next one.
//
// Opening creates the data directory when missing. A file that SQLite cannot read as a database,
// that fails its integrity check, that is not a save or that a newer version wrote is renamed
// aside with a timestamp (never deleted) and a fresh store starts. A file that cannot be opened
// for another reason (I/O, permissions) is left alone. When it can still be read (a read-only
// folder or disk), its values are read and every flush fails, saying why, until the file can be
// opened for writing. Otherwise the store answers defaults and keeps the values in memory, and each
// flush tries to open it again; the first flush that succeeds first renames the unread file aside
// (tag "unread"), so a game that never saw it cannot overwrite it.
//
// The store holds its own schema version (table meta, outside the game's keys); opening migrates
// an older file step by step. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class UserDefault {
public:
    /// Layout of the file this version writes. 0 was kv alone, 1 added the meta table.
    static constexpr int SCHEMA_VERSION = 1;
    static constexpr const char* FILE_NAME = "save.sqlite3";

    static UserDefault* getInstance();
    /// Closes the store; changes not flushed are dropped. The next getInstance() opens the file
    /// again at the data directory then in force (tests, importing a save).
    static void destroyInstance();
    /// DATA_DIR + FILE_NAME.
    static std::string getSavePath();

    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;
    ~UserDefault();

    // A value stored with another type converts where it can: numbers to their decimal text and
    // back (a text must be a whole clean number), integers saturate at the int range. Otherwise
    // the default is returned.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {});
    bool hasKey(const std::string& key);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    /// Writes the pending changes; true when they are on disk (or there were none). On failure
    /// the reason is logged and the changes stay pending.
    bool flush();

    /// True when the file is open; false while the store runs on memory alone.
    bool isOpen();

    /// Checks, without changing it, that the file at `path` is a save this version can read: SQLite
    /// opens it, it passes the integrity check, it has the kv table and its schema version is not
    /// newer than SCHEMA_VERSION. On failure *why says what is wrong in words for the player.
    static bool checkSaveFile(const std::string& path, std::string* why);
    /// Renames `path` (with its -wal and -shm companions, so they stay a pair) to
    /// `path.<tag>-YYYYMMDD-HHMMSS` (UTC; a counter is added when taken). Never deletes anything.
    static bool moveFileAside(const std::string& path, const std::string& tag, std::string* newPath);
    /// The name moveFileAside() would use now: `path.<tag>-YYYYMMDD-HHMMSS[-n]`, not taken.
    static std::string asideName(const std::string& path, const std::string& tag);

    /// Where the store's log lines go (default: standard error).
    using LogHandler = std::function<void(std::string_view)>;
    static void setLogHandler(LogHandler handler);
    static void log(std::string_view line);

    /// Called after each flush that wrote changes to the file (the browser page copies the save
    /// folder into the browser's storage then); empty: nothing is called.
    static void setFlushObserver(std::function<void()> observer);

private:
    using Value = std::variant<int64_t, double, std::string>;

    UserDefault() = default;
    const Value* find(const std::string& key);
    void set(const std::string& key, Value value);
    void ensureLoaded();
    bool open();
    /// Opens and checks the file, prepares the statements and reads the rows; leaves db_ null and
    /// returns false when the file cannot be used. Sets *damaged when the file itself is bad (as
    /// opposed to out of reach).
    bool openChecked(const std::string& path, bool* damaged, std::string* why);
    bool readRows(std::string* why);
    /// Reads the rows of a checked file through a read-only connection that is closed again.
    bool readWithoutWriting(const std::string& path, std::string* why);
    bool writePending(std::string* why);
    void close();

    bool loaded_ = false;
    bool unreadFile_ = false;  // the file existed but could not be opened at first use
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    std::unordered_map<std::string, Value> values_;
    std::set<std::string> pending_;  // keys changed or deleted since the last flush
};

}  // namespace engine
