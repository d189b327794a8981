#pragma once
// The table of saved fields: every value of GameManager that a save carries, one row each, in the
// order the save writes and the load reads them: its store key, where it lives, how it is stored,
// the range a load accepts and its default. SaveManager writes and reads by it, the repair of a
// damaged value takes its bounds from it, and dumpGameState() names the saved fields by it, so a
// field is added in one place.
//
// Kinds and their stored form: Count (uint64, decimal text), Date (int32 seconds since the epoch,
// decimal text), Integer (int32, integer), Flag (bool, integer 0/1).
//
// List rows: a size row ("enemy_history_size") comes before the rows of its entries; setting it
// resizes the list, and the rows of the entries that follow are those of the list as it is then
// (a row exists for every entry up to the largest size a save holds).
//
// The table is built once, on first use, and never changes: a row holds its keys and plain
// accessors into any GameManager, so walking it allocates nothing. Main thread for the accessors
// (they touch the GameManager given); the table itself may be read from any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GameManager;

enum class SavedKind { Count, Date, Integer, Flag };

/// What a load uses for a missing or unreadable value.
enum class SavedDefault { Value, Now, LastUpdateTime };

struct SavedField {
    std::string key;
    SavedKind kind = SavedKind::Integer;
    /// Integer and Date: the range a load accepts (a value outside is brought into it); Count is
    /// 0..2^64-1 and Flag 0..1. A bound that depends on another field is upper(), not hi.
    int64_t lo = 0;
    int64_t hi = 0;
    SavedDefault defaultKind = SavedDefault::Value;
    int64_t defaultValue = 0;
    /// Where the dump shows the value (a JSON pointer); empty for a list size (the array's length)
    /// and for what lies beside the data model.
    std::string dumpPath;

    /// The entry this row is of (stage, record, schedule entry, rare hero) and, for a stage's
    /// powerup flag, the item.
    uint16_t index = 0;
    uint16_t sub = 0;
    /// For the rows of a list's entry: the list's current length (the row is skipped beyond it).
    size_t (*listSize)(const GameManager&) = nullptr;
    /// For a bound that depends on another field (killers by cases): the upper bound now.
    int64_t (*upperOf)(const GameManager&) = nullptr;
    /// Count rows use the unsigned pair, every other kind the signed one.
    uint64_t (*readCount)(const GameManager&, const SavedField&) = nullptr;
    void (*writeCount)(GameManager&, const SavedField&, uint64_t) = nullptr;
    int64_t (*readValue)(const GameManager&, const SavedField&) = nullptr;
    void (*writeValue)(GameManager&, const SavedField&, int64_t) = nullptr;

    uint64_t getCount(const GameManager& gm) const { return readCount(gm, *this); }
    void setCount(GameManager& gm, uint64_t v) const { writeCount(gm, *this, v); }
    int64_t get(const GameManager& gm) const { return readValue(gm, *this); }
    void set(GameManager& gm, int64_t v) const { writeValue(gm, *this, v); }
    /// Whether `gm` has this row now (an entry row of a list that is shorter has not).
    bool appliesTo(const GameManager& gm) const { return listSize == nullptr || index < listSize(gm); }
    int64_t upper(const GameManager& gm) const { return upperOf != nullptr ? upperOf(gm) : hi; }
};

class SavedFields {
public:
    /// List entries beyond these sizes are never read.
    static constexpr int MAX_ENEMY_HISTORIES = 4;
    static constexpr int MAX_ENEMY_PREDICATES = 24;

    /// Every row there can be, in save order.
    static const std::vector<SavedField>& rows();
    /// The row of `key`; it must be in the table.
    static const SavedField& row(std::string_view key);

    /// Calls `visit` on each row `gm` has, in save order; a size row that `visit` sets decides
    /// which rows of its list follow.
    template <typename Visit>
    static void forEach(const GameManager& gm, Visit&& visit) {
        for (const SavedField& f : rows()) {
            if (f.appliesTo(gm)) {
                visit(f);
            }
        }
    }

private:
    static std::vector<SavedField> build();
};
