#include "persistence/SaveManager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "game/GameManager.h"
#include "game/SavedFields.h"

namespace {

using engine::UserDefault;

bool isEnemyKind(int64_t type) {
    return type >= 0 && type < ENEMY_KIND_COUNT;
}

template <typename T>
bool parseClean(const std::string& text, T* out, bool* overRange = nullptr) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no sign for unsigned types and skips no spaces: only a bare decimal passes.
    auto [ptr, ec] = std::from_chars(first, last, *out);
    if (overRange != nullptr) {
        *overRange = first != last && ec == std::errc::result_out_of_range && ptr == last;
    }
    return first != last && ec == std::errc() && ptr == last;
}

// Reads one load's worth of rows of the table of saved fields and logs each repair once, naming
// the key. A repair is any value that was not what a save writes; the store keeps the file as it
// was found before the next write when there was one.
class Reader {
public:
    Reader(UserDefault* store, GameManager& gm, int32_t now, const int32_t* lastUpdateTime)
        : store_(store), gm_(gm), now_(now), lastUpdateTime_(lastUpdateTime) {}

    /// Reads the row's value into its member, repaired when it is damaged.
    void read(const SavedField& f) {
        if (f.kind == SavedKind::Count) {
            f.setCount(gm_, count(f));
            return;
        }
        if (f.kind == SavedKind::Flag) {
            f.set(gm_, store_->getBoolForKey(f.key, f.defaultValue != 0) ? 1 : 0);
            return;
        }
        const int64_t fallback = defaultOf(f);
        const int64_t hi = f.upper(gm_);
        int64_t value = fallback;
        std::string text;
        bool overRange = false;
        if (!store_->hasKey(f.key)) {
            // the default, checked against the range below like any value
        } else if (text = store_->getStringForKey(f.key); parseClean(text, &value, &overRange)) {
            // a clean whole number, checked against the range below
        } else if (overRange && f.kind == SavedKind::Integer) {
            value = text[0] == '-' ? f.lo : hi;  // a counter beyond every range saturates
            repair(
                f.key,
                engine::quoteForLog(text) + " is outside " + std::to_string(f.lo) + ".." + std::to_string(hi),
                std::to_string(value));
        } else {
            repair(f.key,
                   engine::quoteForLog(text) + " is not " +
                       (f.kind == SavedKind::Date ? "a date" : "a whole number"),
                   std::to_string(fallback));
            f.set(gm_, fallback);
            return;
        }
        if (value < f.lo || value > hi) {
            // A date out of range is no moment at all; a number is brought into range.
            const int64_t fixed = f.kind == SavedKind::Date ? fallback : std::clamp(value, f.lo, hi);
            repair(f.key,
                   (overRange ? engine::quoteForLog(text) : std::to_string(value)) + " is outside " +
                       std::to_string(f.lo) + ".." + std::to_string(hi),
                   std::to_string(fixed));
            value = fixed;
        }
        f.set(gm_, value);
    }

    /// The tutorial state; a damaged or missing one on a save that shows progress (keys that only
    /// a save made after the tutorial writes) reads as ended, so it never hides that save.
    void tutorial(const SavedField& f) {
        const bool present = store_->hasKey(f.key);
        int64_t value = 0;
        const std::string text = store_->getStringForKey(f.key, "0");
        const bool clean = present && parseClean(text, &value) && value >= f.lo && value <= f.hi;
        const bool progress = store_->hasKey("lastUpdateTime") || store_->hasKey("totalHeroNum");
        if (clean || (!present && !progress)) {
            f.set(gm_, value);
        } else if (progress) {
            repair(f.key, present ? engine::quoteForLog(text) + " is not a tutorial state" : "missing",
                   std::to_string(TUTORIAL_STATE_ENDED) + " (the save shows progress)");
            f.set(gm_, TUTORIAL_STATE_ENDED);
        } else {
            read(f);
        }
    }

    void dropped(const std::string& key, const std::string& why, const char* what) {
        note(key, "save: \"" + key + "\": " + why + "; the " + what + " is dropped");
    }

    bool repaired() const { return !logged_.empty(); }

private:
    uint64_t count(const SavedField& f) {
        const UserDefault::StoredType type = store_->storedType(f.key);
        if (type == UserDefault::StoredType::Missing) {
            return 0;
        }
        if (type == UserDefault::StoredType::Real) {
            const double d = store_->getDoubleForKey(f.key, 0.0);
            const uint64_t v = std::isnan(d) ? 0 : countmath::toCount(d);
            repair(f.key, "the number " + store_->getStringForKey(f.key, "") + " is not a hero count",
                   std::to_string(v));
            return v;
        }
        const std::string text = store_->getStringForKey(f.key, "0");
        uint64_t value = 0;
        bool overRange = false;
        if (parseClean(text, &value, &overRange)) {
            return value;
        }
        if (overRange) {
            value = countmath::MAX_COUNT;
            repair(f.key, engine::quoteForLog(text) + " is beyond the largest count", std::to_string(value));
            return value;
        }
        repair(f.key, engine::quoteForLog(text) + " is not a hero count", "0");
        return 0;
    }

    int64_t defaultOf(const SavedField& f) const {
        switch (f.defaultKind) {
            case SavedDefault::Now:
                return now_;
            case SavedDefault::LastUpdateTime:
                return *lastUpdateTime_;
            case SavedDefault::Value:
                break;
        }
        return f.defaultValue;
    }

    void repair(const std::string& key, const std::string& problem, const std::string& used) {
        note(key, "save: \"" + key + "\": " + problem + "; loaded as " + used);
    }
    void note(const std::string& key, const std::string& line) {
        if (logged_.insert(key).second) {
            engine::log(line);
        }
    }

    UserDefault* store_;
    GameManager& gm_;
    int32_t now_;
    const int32_t* lastUpdateTime_;  // read before the rows that default to it
    std::set<std::string> logged_;
};

}  // namespace

SaveManager::SaveManager(GameManager* gameManager) : target(gameManager) {}

SaveManager* SaveManager::getInstance() {
    static SaveManager* instance = new SaveManager(getGameManager());  // never destroyed
    return instance;
}

SaveManager* getSaveManager() {
    return SaveManager::getInstance();
}

GameManager* getTarget() {
    return getSaveManager()->getTarget();
}

bool SaveManager::save() {
    GameManager& gm = *target;
    if (!gm.hasTutorialEnded()) {
        return false;
    }
    UserDefault* store = UserDefault::getInstance();
    SavedFields::forEach(gm, [store, &gm](const SavedField& f) {
        switch (f.kind) {
            case SavedKind::Count:
                store->setStringForKey(f.key, std::to_string(f.getCount(gm)));
                break;
            case SavedKind::Date:
                store->setStringForKey(f.key, std::to_string(f.get(gm)));
                break;
            case SavedKind::Integer:
                store->setIntegerForKey(f.key, static_cast<int>(f.get(gm)));
                break;
            case SavedKind::Flag:
                store->setBoolForKey(f.key, f.get(gm) != 0);
                break;
        }
    });
    // A refused flush (full or read-only disk) is a failed save: the caller must not believe it.
    return store->flush();
}

void SaveManager::saveAt(const char* moment) {
    // Once per moment: a run that cannot save at all would say it at every purchase.
    if (!save() && target->hasTutorialEnded()) {
        engine::logOnce(std::string("save-at-") + moment,
                        std::string("save: the game was not saved at ") + moment);
    }
}

bool SaveManager::isSaving() const {
    return UserDefault::getInstance()->status().saving;
}

bool SaveManager::load() {
    GameManager& gm = *target;
    UserDefault* store = UserDefault::getInstance();
    Reader read(store, gm, GameManager::getNowDate(), &gm.lastUpdateTime);
    static const SavedField& tutorialRow = SavedFields::row("tutorialState");
    read.tutorial(tutorialRow);
    if (!gm.hasTutorialEnded()) {
        // The tutorial's end saves every key: a damaged state read as a running tutorial must not
        // take the file as found with it.
        if (read.repaired()) {
            store->keepCopyBeforeNextWrite("repaired");
        }
        return false;
    }
    SavedFields::forEach(gm, [&](const SavedField& f) {
        if (&f != &tutorialRow) {
            read.read(f);
        }
    });

    // A record whose kind is not an enemy would select a missing enemy record on the status tab.
    std::vector<EnemyHistory> histories;
    for (size_t k = 0; k < gm.enemyHistories.size(); ++k) {
        const EnemyHistory& h = gm.enemyHistories[k];
        if (isEnemyKind(h.type)) {
            histories.push_back(h);
        } else {
            read.dropped("enemy_history_" + std::to_string(k) + "_type",
                         "holds " + std::to_string(static_cast<int>(h.type)) + ", not an enemy kind",
                         "visit record");
        }
    }
    gm.enemyHistories = std::move(histories);
    // The replay would read a missing enemy record for a visit of no kind, and count one without a
    // date after the epoch at the epoch, extending the schedule from there.
    std::vector<EnemyPredicate> schedule;
    for (size_t n = 0; n < gm.enemyPredicates.size(); ++n) {
        const EnemyPredicate& p = gm.enemyPredicates[n];
        if (isEnemyKind(p.getType()) && p.getAppearDate() >= 1) {
            schedule.push_back(p);
            continue;
        }
        const std::string prefix = "enemy_predicate_" + std::to_string(n) + "_";
        if (!isEnemyKind(p.getType())) {
            read.dropped(prefix + "type",
                         "holds " + std::to_string(static_cast<int>(p.getType())) + ", not an enemy kind",
                         "scheduled visit");
        } else if (p.getAppearDate() < 1) {
            read.dropped(prefix + "appearDate",
                         store->hasKey(prefix + "appearDate")
                             ? engine::quoteForLog(store->getStringForKey(prefix + "appearDate", "")) +
                                   " is not a visit date"
                             : "missing",
                         "scheduled visit");
        }
    }
    gm.enemyPredicates = std::move(schedule);
    gm.latestSeenTime = std::max(gm.latestSeenTime, gm.lastUpdateTime);
    if (read.repaired()) {
        store->keepCopyBeforeNextWrite("repaired");
    }
    return true;
}
