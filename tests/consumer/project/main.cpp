// An outside program over pomuta::core: every header of the public contract is included, and the
// seams are used the way an outside test uses them. Exits non-zero naming the first broken promise.
#include "bridge/Callbacks.h"
#include "bridge/Native.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "game/BalanceData.h"
#include "game/Clock.h"
#include "game/EnemyHistory.h"
#include "game/EnemyPredicate.h"
#include "game/GameManager.h"
#include "game/PredicateInfo.h"
#include "game/StageInfo.h"
#include "game/StateDump.h"
#include "persistence/SaveManager.h"
#include "toolkit/Format.h"
#include "toolkit/NodeHelpers.h"
#include "toolkit/Sound.h"
#include "toolkit/Texts.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Number of broken promises so far. main turns it into the exit status once the last check has
// run.
int failures = 0;

// Reports to stderr and returns instead of stopping, so one run can list several broken promises,
// the first broken one on top.
void expect(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "consumer: %s\n", what);
        ++failures;
    }
}

// The names the contract promises, in the global namespace and spelled as given.
void names() {
    // The declarations are themselves the check: a missing name, or a type that can't be default
    // constructed, stops the build. The attribute keeps unused variables from raising warnings.
    [[maybe_unused]] GameManagerDelegate* delegate = nullptr;
    [[maybe_unused]] EnemyType enemy = ENEMY_TYPE_NONE;
    [[maybe_unused]] TutorialState tutorial = TUTORIAL_STATE_ENDED;
    [[maybe_unused]] StageInfo stage;
    [[maybe_unused]] EnemyPredicate predicate;
    [[maybe_unused]] EnemyHistory history;
    [[maybe_unused]] PredicateInfo info;
    [[maybe_unused]] SaveManager* save = getSaveManager();
    // Storing the address in an exactly typed pointer pins the signature. A plain call would still
    // compile after, say, a return type changed from double to float, but this assignment would
    // not.
    [[maybe_unused]] double (*coef)() = &g_getShareBoostCoef;
    [[maybe_unused]] int (*length)() = &g_getShareBoostTime;
    [[maybe_unused]] int (*recover)() = &g_getShareBoostRecoverInterval;
    [[maybe_unused]] void (*poll)() = &Native_CheckPollingAll;
    [[maybe_unused]] unsigned (*effect)(const std::string&) = &playEffect;
    [[maybe_unused]] std::string (*comma)(uint64_t) = &getCommaStringFromNumber;
    [[maybe_unused]] engine::Vec2 (*mid)(const engine::Rect&) = &getRectMidPos;
    expect(GameManager::getGeneratorData(0) != nullptr && GameManager::getGeneratorData(-1) == nullptr,
           "balance getters: a record, or null for an invalid index");
}

void clockSeam() {
    // The braces reject a narrowing constant at compile time; 1,700,000,000 fits because the
    // int32_t maximum is 2,147,483,647.
    setNowSource([] { return int32_t{1'700'000'000}; });
    expect(GameManager::getNowDate() == 1'700'000'000, "setNowSource: getNowDate returns source()");
    // An empty source puts the wall clock back, which also keeps the fixed time from leaking into
    // the checks that run after this one.
    setNowSource({});
    // The two clocks are read one after the other and may fall on different seconds, hence the
    // allowance of two seconds either way. The comparison is done in 64 bits, so adding the
    // allowance can't overflow.
    const auto wall = static_cast<int64_t>(std::time(nullptr));
    const int64_t now = GameManager::getNowDate();
    expect(now >= wall - 2 && now <= wall + 2, "setNowSource({}): getNowDate is time(nullptr) again");
}

void randomSeam() {
    GameManager* game = getGameManager();
    // Sixteen draws are compared as a sequence, since one or two values could agree by chance.
    auto draw = [game] {
        std::vector<int> v;
        for (int i = 0; i < 16; ++i)
            v.push_back(game->getIntRand(0, 1000));
        return v;
    };
    game->seedRandom(42);
    const std::vector<int> first = draw();
    // Seeding again rewinds the generator. Without it the second draw would continue the first
    // sequence instead of repeating it.
    game->seedRandom(42);
    expect(draw() == first, "seedRandom: the same seed gives the same draws");
}

// Writes through the store, then reads the file back through a separate SQLite connection, so both
// the API and the format on disk are checked. main removes dir and doesn't create it, so the store
// has to make it for these checks to pass.
void storeSeam(const std::string& dir) {
    // Set before the store's first use, which reads it.
    setenv("POMUTA_DATA_DIR", dir.c_str(), 1);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setBoolForKey("consumer.bool", true);
    store->setIntegerForKey("consumer.int", -7);
    store->setStringForKey("consumer.text", "ぽむた");
    expect(store->getBoolForKey("consumer.bool", false), "getBoolForKey");
    expect(store->getIntegerForKey("consumer.int", 0) == -7, "getIntegerForKey");
    expect(store->getStringForKey("consumer.text", "") == "ぽむた", "getStringForKey");
    // The default must not be stored by this read: the query below matches this key too, and the
    // expected rows don't include it.
    expect(store->getIntegerForKey("consumer.absent", 99) == 99, "a missing key answers the default");
    // The values have to be committed before the second connection opens, or it wouldn't see them.
    expect(store->flush(), "flush");

    // Any SQLite client reads the save: kv(key, value) with INTEGER and TEXT values.
    const std::string path = dir + "/save.sqlite3";
    sqlite3* db = nullptr;
    // Read-only mode without the create flag makes a missing file an error. With creation allowed,
    // a save written elsewhere would go unnoticed here.
    expect(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
           "the save is at POMUTA_DATA_DIR/save.sqlite3");
    // Stays null if the prepare fails. The loop is then skipped, the empty row list fails the
    // comparison, and finalizing a null statement does nothing.
    sqlite3_stmt* q = nullptr;
    // typeof shows the storage class SQLite really used, which reading the value as text would
    // hide. The ordering makes the rows comparable with a fixed list.
    sqlite3_prepare_v2(db,
                       "SELECT key, typeof(value), value FROM kv WHERE key LIKE 'consumer.%' ORDER BY key",
                       -1, &q, nullptr);
    std::vector<std::string> rows;
    while (q && sqlite3_step(q) == SQLITE_ROW) {
        // The column text belongs to the statement and is valid only until the next step, so it is
        // copied into a string here.
        rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) + " " +
                       reinterpret_cast<const char*>(sqlite3_column_text(q, 1)) + " " +
                       reinterpret_cast<const char*>(sqlite3_column_text(q, 2)));
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    const std::vector<std::string> want = {"consumer.bool integer 1", "consumer.int integer -7",
                                           "consumer.text text ぽむた"};
    expect(rows == want, "the kv table holds integers and bools as INTEGER and strings as TEXT");
}

void stateDump() {
    GameManager* game = getGameManager();
    // 18,446,744,073,709,551,615 lies far above 2^53, where a double stops holding every integer.
    // A dump that passed through a double would round it to 2^64 and fail the comparison.
    game->addHeroNum(UINT64_MAX);
    const nlohmann::json state = nlohmann::json::parse(dumpGameState());
    expect(state.at("currentHeroNum").get<uint64_t>() == UINT64_MAX,
           "dumpGameState: 64-bit counts are exact JSON integers");
    expect(state.at("stageInfos").is_array() && state.at("stageInfos").at(0).contains("itemCount"),
           "dumpGameState: lists are arrays of objects with their field names");
    expect(state.contains("tutorialState") && state.contains("enemyPredicates"),
           "dumpGameState: every field");
}

void callbacks() {
    // The host calls these on its own threads; they never touch the environment or the object.
    Java_tarvek_ulmora_pomuta_MainActivity_incentiveCallbackJni(nullptr, nullptr, 1);
    // These calls have no result to check; they pass by returning, although both host pointers are
    // null.
    Java_tarvek_ulmora_pomuta_MainActivity_incentiveClosedCallbackJni(nullptr, nullptr);
    Java_tarvek_ulmora_util_AlertUtils_alertCallbackJni(nullptr, nullptr, 0);
    Java_tarvek_ulmora_util_TwitterUtils_shareSuccessCallbackJni(nullptr, nullptr);
    Native_CheckPollingAll();
    // With no JVM in the process the remote values are the built-in defaults.
    expect(g_getShareBoostCoef() == 2.0 && g_getShareBoostTime() == 60 &&
               g_getShareBoostRecoverInterval() == 3600,
           "remote values answer their defaults without a host");
}

}  // namespace

int main() {
    // The time in the name separates runs started in different seconds. Leftovers under the same
    // name are removed first, and removing a path that doesn't exist is not an error.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pomuta-consumer-" + std::to_string(std::time(nullptr)));
    std::filesystem::remove_all(dir);
    names();
    clockSeam();
    randomSeam();
    storeSeam(dir.string());
    stateDump();
    callbacks();
    expect(getCommaStringFromNumber(1234) == "1,234", "toolkit formatting");
    std::filesystem::remove_all(dir);
    if (failures == 0)
        std::printf("consumer: the public contract holds\n");
    // Reduced to 0 or 1 because the shell sees just the low eight bits of an exit status:
    // returning the count itself would make 256 failures look like success.
    return failures == 0 ? 0 : 1;
}
