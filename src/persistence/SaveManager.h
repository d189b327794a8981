#pragma once
// The saved game: copies the state of a GameManager to the key-value store (engine::UserDefault)
// and reads it back, key by key in one fixed order. Hero counts and dates are stored as decimal
// strings, counters as integers, flags as bools.
//
// save() writes only once the tutorial has ended and flushes the store in one transaction; it
// returns false when nothing was written (tutorial running, or the disk refused: the reason is
// logged and the state stays in memory). load() always reads the tutorial state and the rest only
// when the tutorial has ended.
//
// A damaged store never loads nonsense: a count or date that is not a clean decimal number in the
// field's range loads as the key's default, an integer outside its field's range is brought into
// range, a visit record or schedule entry whose enemy kind is not one of the six is dropped, so is
// a schedule entry without a usable date, a last update time not after the epoch loads as now, and
// list sizes are bounded. Each repair is logged once with its key.
//
// Ownership: the process-wide instance (getSaveManager()) is created on first use, never
// destroyed, and holds a non-owning pointer to getGameManager(). Main thread only.

class GameManager;

class SaveManager {
public:
    static SaveManager* getInstance();

    /// The game uses the one instance of getInstance(); tests may pair their own with their own
    /// GameManager. The store is always engine::UserDefault::getInstance().
    explicit SaveManager(GameManager* target);
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;

    GameManager* getTarget() const { return target; }

    /// Writes every key and flushes; false when the tutorial has not ended or the flush failed.
    bool save();
    /// Reads "tutorialState", then every other key when it is the ended state; returns whether
    /// it read them.
    bool load();

    /// Visit records and schedule entries beyond these sizes are never read.
    static constexpr int MAX_STORED_ENEMY_HISTORIES = 4;
    static constexpr int MAX_STORED_ENEMY_PREDICATES = 24;

private:
    GameManager* target;
};

SaveManager* getSaveManager();
/// The GameManager that getSaveManager() saves.
GameManager* getTarget();
