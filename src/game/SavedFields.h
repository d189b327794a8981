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
// resizes the list, and the rows of the entries that follow are those of the list as it is then.
// Main thread; the functions hold references into the GameManager given to forEach.

#include <cstdint>
#include <functional>
#include <string>

class GameManager;

enum class SavedKind { Count, Date, Integer, Flag };

/// What a load uses for a missing or unreadable value.
enum class SavedDefault { Value, Now, LastUpdateTime };

struct SavedField {
    std::string key;
    SavedKind kind = SavedKind::Integer;
    /// Integer and Date: the range a load accepts (a value outside is brought into it); Count is
    /// 0..2^64-1 and Flag 0..1.
    int64_t lo = 0;
    int64_t hi = 0;
    SavedDefault defaultKind = SavedDefault::Value;
    int64_t defaultValue = 0;
    /// Where the dump shows the value (a JSON pointer); empty for a list size (the array's length)
    /// and for what lies beside the data model.
    std::string dumpPath;
    /// Count rows use the unsigned pair, every other kind the signed one.
    std::function<uint64_t()> getCount;
    std::function<void(uint64_t)> setCount;
    std::function<int64_t()> get;
    std::function<void(int64_t)> set;
};

class SavedFields {
public:
    /// List entries beyond these sizes are never read.
    static constexpr int MAX_ENEMY_HISTORIES = 4;
    static constexpr int MAX_ENEMY_PREDICATES = 24;

    /// Calls `visit` on each row for `gm`, in save order.
    static void forEach(GameManager& gm, const std::function<void(const SavedField&)>& visit);
};
