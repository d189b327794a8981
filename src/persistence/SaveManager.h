#pragma once
// The saved game: copies the state of a GameManager to the key-value store (engine::UserDefault)
// and reads it back, row by row of the table of saved fields (game/SavedFields.h). Hero counts and
// dates are stored as decimal strings, counters as integers, flags as bools.
//
// save() writes only once the tutorial has ended and flushes the store in one transaction; it
// returns false when nothing was written (tutorial running, saving off, or the disk refused: the
// store logs why, tells the player and keeps the state in memory). load() always reads the
// tutorial state and the rest only when the tutorial has ended.
//
// A damaged store never loads nonsense, and a damaged key never hides the others: each is read and
// repaired on its own. A count beyond the largest saturates; a count or date that is not a clean
// decimal number loads as the key's default; an integer outside the range play can reach is
// brought into it; a visit record or schedule entry whose enemy kind is not one of the six is
// dropped, so is a schedule entry without a usable date; a damaged tutorial state on a save that
// shows progress reads as ended. Each repair is logged once with its key (values cut short), and
// the store then keeps the file as found before its next write.
//
// Ownership: the process-wide instance (getSaveManager()) is created on first use, never
// destroyed, and holds a non-owning pointer to getGameManager(). Main thread only.

#include "game/SavedFields.h"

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
    [[nodiscard]] bool save();
    /// save() for callers that go on either way (a purchase, the background): a failure after the
    /// tutorial is logged with `moment`; the store has already told the player why.
    void saveAt(const char* moment);
    /// False while the store does not save (a file locked by another program, a newer version's
    /// save, a disk that refuses), until it saves again.
    bool isSaving() const;
    /// Reads "tutorialState", then every other key when it is the ended state; returns whether
    /// it read them.
    bool load();

    /// Visit records and schedule entries beyond these sizes are never read.
    static constexpr int MAX_STORED_ENEMY_HISTORIES = SavedFields::MAX_ENEMY_HISTORIES;
    static constexpr int MAX_STORED_ENEMY_PREDICATES = SavedFields::MAX_ENEMY_PREDICATES;

private:
    GameManager* target;
};

SaveManager* getSaveManager();
/// The GameManager that getSaveManager() saves.
GameManager* getTarget();
