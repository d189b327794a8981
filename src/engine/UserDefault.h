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
// Opening creates the data directory. The game never writes over a save it did not read in full:
// - a file locked by another program is waited for a few seconds (setOpenRetry()); if it stays
//   locked the run does not save at all, and the file is left as it is;
// - a file a newer version wrote is read without writing when its kv table still has this
//   layout, else left untouched; either way the run does not save;
// - a file that SQLite cannot read as a database, that fails its integrity check, that is not a
//   save or that carries triggers, views or indexes is renamed aside (`save.sqlite3.damaged-DATE`,
//   with its -wal, never deleted); every row that still reads is carried into a fresh store;
// - a -wal left without its database is renamed aside as `save.sqlite3.orphan-wal-DATE-wal`; the
//   values it holds are recovered into a fresh store when it reads as a save;
// - a file that cannot be opened for another reason (I/O, permissions) is read without writing
//   when it can be (a read-only disk); otherwise the store answers defaults and each flush tries
//   again, the first one that can write keeping the unread file aside first (tag "unread");
// - keepCopyBeforeNextWrite() (the game repaired a value it read) copies the file as found
//   before the next write.
// Every such event is logged (engine/Log.h) and queued for the player (takeNotices()); status()
// says whether saving is on. A killed import's leftover `save.sqlite3.import-part` is removed.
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
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class FileStatus;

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

    /// Whether this run saves, and when not, why (in words for the player). Asking opens nothing:
    /// before the store's first use the answer is "saving".
    struct Status {
        bool saving = true;
        std::string reason;
    };
    Status status() const;
    /// The player-facing lines of store events since the last call (a file set aside, saving off
    /// or on again), oldest first. They are also in the log.
    static std::vector<std::string> takeNotices();
    /// The notice that saving, off after a failure, works again.
    static constexpr const char* kSavingWorksAgain = "saving works again";
    /// Every such line of this process, oldest first (what takeNotices() has handed out, too).
    static const std::vector<std::string>& noticeHistory();

    /// Before the next write, keep a copy of the file as it is now as `save.sqlite3.<tag>-DATE`.
    /// A flush that cannot make the copy writes nothing.
    void keepCopyBeforeNextWrite(const std::string& tag);

    /// How opening waits for a file another program holds locked: this many attempts, this far
    /// apart (default 40 x 100 ms). Counted in attempts, so a test can make it as short as it likes.
    static void setOpenRetry(int attempts, int millisBetween);

    enum class StoredType { Missing, Integer, Real, Text };
    /// How the value of `key` is held (what was read from the file, or set since).
    StoredType storedType(const std::string& key);

    /// Checks, without changing it, that the file at `path` is a save this version can read: SQLite
    /// opens it, it passes the integrity check, it has the kv table and its schema version is not
    /// newer than SCHEMA_VERSION. On failure *why says what is wrong in words for the player, and
    /// *unreadable (when given) tells a file that could not be read (I/O, permissions, locks) from
    /// one that is not a save.
    static bool checkSaveFile(const std::string& path, std::string* why, bool* unreadable = nullptr);
    /// Creates a new save at `to` (which must not exist) holding only the typed rows of kv of the
    /// save at `from`: no trigger, view or index of `from` comes along. Self-contained (no -wal).
    static bool copyIntoFreshSave(const std::string& from, const std::string& to, std::string* why);
    /// Renames `path` (with its -wal and -shm companions, so they stay a pair) to
    /// `path.<tag>-YYYYMMDD-HHMMSS` (UTC; a counter is added when taken). Never deletes anything.
    static bool moveFileAside(const std::string& path, const std::string& tag, std::string* newPath);
    /// The name moveFileAside() would use now: `path.<tag>-YYYYMMDD-HHMMSS[-n]`, not taken.
    static std::string asideName(const std::string& path, const std::string& tag);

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
    FileStatus openChecked(const std::string& path, std::string* why);
    /// Opens with the retry budget while the file is busy.
    FileStatus openWaiting(const std::string& path, std::string* why);
    void salvageInto(const std::string& asidePath);
    void recoverOrphanLog(const std::string& path);
    void removeImportLeftover(const std::string& path);
    bool keepCopy(std::string* why);
    void savingOff(const std::string& reason, bool forTheRun);
    void savingOn();
    static void notice(const std::string& line);
    bool readRows(std::string* why);
    /// Reads the rows of a checked file through a read-only connection that is closed again.
    bool readWithoutWriting(const std::string& path, std::string* why, bool allowNewer = false);
    bool writePending(std::string* why);
    void close();

    bool loaded_ = false;
    bool unreadFile_ = false;    // the file existed but could not be opened at first use
    bool offForTheRun_ = false;  // locked or newer at start: nothing is written in this run
    std::string offReason_;      // empty while saving works
    std::string keepCopyTag_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    std::unordered_map<std::string, Value> values_;
    std::set<std::string> pending_;  // keys changed or deleted since the last flush
};

}  // namespace engine
