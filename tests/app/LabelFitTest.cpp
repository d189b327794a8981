// Every label that shows a count which can grow without bound stays on its plate at the largest
// values a save can hold: 2^64 - 1 heroes, every stage at 2^31 - 1 items with every powerup, and
// the speeds those give. The real game through the script driver, with the SDL backend's fonts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/Script.h"
#include "app/ScriptDriver.h"
#include "engine/Label.h"
#include "engine/UserDefault.h"
#include "game/BalanceData.h"

namespace {

constexpr int32_t kSaved = 1767225600;
const std::string kMostHeroes = "18446744073709551615";

void writeLargestSave() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey("tutorialState", TUTORIAL_STATE_ENDED);
    store->setStringForKey("debutDate", std::to_string(kSaved - 3600));
    store->setStringForKey("lastUpdateTime", std::to_string(kSaved));
    for (const char* key : {"currentHeroNum", "totalHeroNum", "maxPossessHeroNum", "totalHeroNumByTap",
                            "totalHeroNumKilledByEnemy"})
        store->setStringForKey(key, kMostHeroes);
    for (const char* key :
         {"totalTapGeneratorCount", "totalEnemyAppearCount", "totalKillEnemyCount", "totalUsedKillerCount"})
        store->setIntegerForKey(key, INT32_MAX);
    store->setIntegerForKey("generatorNum", GENERATOR_COUNT - 1);
    store->setIntegerForKey("caseNum", CASE_COUNT);
    store->setBoolForKey("gotReviewBonus", true);
    for (int i = 0; i < STAGE_COUNT; ++i) {
        const std::string stage = "stage_info_" + std::to_string(i) + "_";
        store->setIntegerForKey(stage + "itemCount", INT32_MAX);
        for (int j = 0; j < POWERUP_ITEM_COUNT; ++j)
            store->setBoolForKey(stage + std::to_string(j) + "_hasPowerupItem", true);
    }
    store->flush();
    engine::UserDefault::destroyInstance();
}

struct Shown {
    engine::Label* label;
    engine::Rect box;  // world design points
};

// The shown labels of the running scene whose text holds a digit, depth first.
std::vector<Shown> numberLabels() {
    std::vector<Shown> found;
    std::function<void(engine::Node*, bool)> walk = [&](engine::Node* n, bool shown) {
        shown = shown && n->isVisible();
        if (auto* l = dynamic_cast<engine::Label*>(n);
            l != nullptr && shown && l->getString().find_first_of("0123456789") != std::string::npos)
            found.push_back({l, l->getWorldBoundingBox()});
        for (engine::Node* c : n->getChildren())
            walk(c, shown);
    };
    walk(engine::Director::getInstance()->getRunningScene(), true);
    return found;
}

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

class LabelFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeLargestSave();
        lifecycle_ = app::makeGameLifecycle();
        driver_ = std::make_unique<app::ScriptDriver>(stage_.backend, *lifecycle_, kSaved);
        lifecycle_->launch();
        run("frames 2\ntapnode title.png\nwait 4.5\n");
    }
    void TearDown() override {
        driver_.reset();
        lifecycle_.reset();
        engine::Director::getInstance()->end();
        engine::Director::getInstance()->setBackend(nullptr);  // releases the system fonts too
    }
    void run(const std::string& text) {
        const auto parsed = app::parseScript(text);
        ASSERT_TRUE(parsed.errors.empty()) << app::formatScriptErrors("test", parsed.errors);
        const auto result = driver_->run(parsed.commands, "test");
        ASSERT_EQ(result.exitCode, 0) << result.error;
    }

    apptest::HeadlessStage stage_;
    std::unique_ptr<app::Lifecycle> lifecycle_;
    std::unique_ptr<app::ScriptDriver> driver_;
};

TEST_F(LabelFitTest, EveryCountStaysOnItsPlateAtTheLargestValues) {
    struct Plate {
        const char* where;
        const char* steps;  // script lines from the home screen
        // Which labels: the text ends so and the box's bottom lies in [yLow, yHigh).
        const char* textEnd;
        float yLow, yHigh;
        float left, right;  // the plate's span in x
        int atLeast;        // labels of that kind the screen must show
    };
    // The header's plates are 380 and 260 points wide, centred; the speed keeps 1/1.2 of its plate
    // so that the boost's pulse stays on it. A stage's name is centred and at most 216 wide.
    const std::vector<Plate> plates = {
        {"header count", "", "匹", 1080, 1136, 320 - 174, 320 + 174, 1},
        {"header speed", "", "/秒", 1030, 1080, 320 - 108.5f, 320 + 108.5f, 1},
        {"stage speeds", "", "/秒", -1e6f, 1030, 320 + 108 + 8, 640, 4},
        {"stage levels", "", "Lv", -1e6f, 1030, 0, 320 - 108 - 8, 4},
        {"stage dialog price", "tapnode open_dialog_button.png 9\nwait 1\n", "匹", 0, 1030, 80, 560, 1},
        {"status rows", "tapnode status_tab.png\nwait 1\n", "匹", 0, 1030, 20, 620, 4},
    };
    for (const Plate& p : plates) {
        SCOPED_TRACE(p.where);
        run(p.steps);
        int seen = 0;
        const std::vector<Shown> labels = numberLabels();
        for (const Shown& s : labels) {
            const std::string& text = s.label->getString();
            const bool level = std::string(p.textEnd) == "Lv";
            if (!(level ? text.rfind("Lv", 0) == 0 : endsWith(text, p.textEnd)) || s.box.getMinY() < p.yLow ||
                s.box.getMinY() >= p.yHigh)
                continue;
            ++seen;
            EXPECT_GE(s.box.getMinX(), p.left - 0.5f) << text;
            EXPECT_LE(s.box.getMaxX(), p.right + 0.5f) << text;
            EXPECT_GE(s.label->getStyle().size, s.label->getFontSize() * 0.4f) << "still readable: " << text;
        }
        EXPECT_GE(seen, p.atLeast);
        // No count runs into a text beside it (a status row's title, a stage's level).
        for (const Shown& a : labels) {
            for (const Shown& b : labels) {
                if (a.label != b.label && a.label->getParent() == b.label->getParent()) {
                    EXPECT_FALSE(a.box.intersectsRect(b.box))
                        << a.label->getString() << " over " << b.label->getString();
                }
            }
        }
        if (std::string(p.steps).find("open_dialog") != std::string::npos)
            run("tapnode dialog_close_button.png\nwait 1\n");
    }
}

}  // namespace
