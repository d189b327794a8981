// The header's saving-off indicator as the headless driver's `dump` shows it, with the real game
// and the real store: a disk that refuses the save turns it on, the next save that goes through
// turns it off again.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "AppTestSupport.h"
#include "app/Lifecycle.h"
#include "app/Script.h"
#include "app/ScriptDriver.h"
#include "engine/UserDefault.h"
#include "support/FaultyVfs.h"
#include "support/RawSqlite.h"

namespace {

// Equal to the lastUpdateTime seeded below, so the game starts with no time to catch up on;
// debutDate lies 3600 seconds earlier.
constexpr int32_t kStart = 1767225600;

// The first node of that name, depth first.
const nlohmann::json* findNode(const nlohmann::json& node, const std::string& name) {
    // A node without a name counts as "", and the node itself is tested before its children. The
    // result points into the caller's document and is valid only as long as that is.
    if (node.value("name", "") == name)
        return &node;
    const auto children = node.find("children");
    if (children == node.end())
        return nullptr;
    for (const auto& child : *children) {
        if (const nlohmann::json* found = findNode(child, name))
            return found;
    }
    return nullptr;
}

TEST(SavingIndicator, TheHeaderSaysSavingIsOffWhileItIsAndNotOnceItSavesAgain) {
    apptest::HeadlessStage stage;
    const std::string dir = stage.data.str();
    // The save is seeded before the game opens it. The value column has no declared type, so
    // SQLite keeps 4 as an integer and '1767222000' as text.
    testsupport::execSql(dir + "/save.sqlite3",
                         "CREATE TABLE kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID;"
                         "INSERT INTO kv VALUES ('tutorialState', 4), ('debutDate', '1767222000'),"
                         "('lastUpdateTime', '1767225600'), ('currentHeroNum', '10000000'),"
                         "('totalHeroNum', '10000000'), ('caseNum', 1), ('generatorNum', 0)");
    // Drops any store already open, so that the next one is opened on the seeded file and after
    // the faulty disk is in place.
    engine::UserDefault::destroyInstance();
    testsupport::FaultyVfs disk;  // the store opens through it
    std::unique_ptr<app::Lifecycle> lifecycle = app::makeGameLifecycle();
    app::ScriptDriver driver(stage.backend, *lifecycle, kStart);
    ASSERT_TRUE(lifecycle->launch());
    // An ASSERT inside this lambda leaves the lambda, not the test; the failure is still recorded.
    auto run = [&](const std::string& text) {
        const app::ParsedScript script = app::parseScript(text);
        ASSERT_TRUE(script.errors.empty()) << app::formatScriptErrors("test", script.errors);
        const app::ScriptResult result = driver.run(script.commands, "test");
        ASSERT_EQ(result.exitCode, 0) << result.error;
    };
    struct Seen {
        std::string text;
        bool shown = false;
        bool saving = true;
    };
    auto look = [&](const std::string& name) {
        // Both files come from one script with no frames or wait between them, so the label and
        // the store's flag describe the same moment.
        run("dump " + dir + "/" + name + ".json\nstate " + dir + "/" + name + "-state.json\n");
        std::ifstream tree(dir + "/" + name + ".json");
        const nlohmann::json dump = nlohmann::json::parse(tree);
        std::ifstream stateFile(dir + "/" + name + "-state.json");
        const nlohmann::json state = nlohmann::json::parse(stateFile);
        Seen seen;
        seen.saving = state.at("store").at("saving").get<bool>();
        // Without such a node the text stays empty and shown stays false.
        if (const nlohmann::json* label = findNode(dump, "saving_off")) {
            seen.text = label->value("text", "");
            seen.shown = label->value("shown", false);
        }
        return seen;
    };

    run("frames 2\ntapnode title.png\nwait 4.5\n");
    Seen seen = look("saving");
    EXPECT_TRUE(seen.saving);
    EXPECT_EQ(seen.text, "") << "nothing to say while it saves";

    disk.arm(1, SQLITE_FULL, true);
    // No frame runs in the background, so the two frames after the return give the header its
    // chance to change.
    run("background\nforeground\nframes 2\n");
    seen = look("refused");
    EXPECT_TRUE(disk.fired());
    EXPECT_FALSE(seen.saving);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.text, "セーブ オフ");

    run("wait 30\n");
    EXPECT_EQ(look("still").text, "セーブ オフ") << "until it saves again";

    disk.disarm();
    run("background\nforeground\nframes 2\n");
    seen = look("again");
    EXPECT_TRUE(seen.saving);
    EXPECT_EQ(seen.text, "");
    lifecycle->enterBackground();
    engine::Director::getInstance()->end();
    engine::Director::getInstance()->setBackend(nullptr);  // lets fontconfig go
    // The store was opened through disk, so it is closed here while disk still exists; locals are
    // destroyed only after this line.
    engine::UserDefault::destroyInstance();
}

}  // namespace
