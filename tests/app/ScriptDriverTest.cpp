/*
 * Feeds script text through the parser into the script driver and watches what reaches a live
 * scene. Touches are seen through coloured pads that log their events, time through the game clock
 * and the director's frame count, departures and returns through the lifecycle's call list, and
 * output through files in the stage's temporary directory. Setup launches the lifecycle and runs
 * one frame, so tests compare frame counts as differences. Errors carry the script's name and
 * line, as in "test:2: ", and several tests match that text exactly.
 */
#include "app/ScriptDriver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "AppTestSupport.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Touch.h"

namespace {

using app::CommandKind;
using app::ScriptCommand;

// Clock value at the start of each test; expected times are written as offsets from it.
constexpr int32_t kStart = 1767225600;

// A coloured square that takes the touches landing on it and notes them.
struct Pad {
    // Not owned here: the node belongs to the scene graph it is added to.
    engine::LayerColor* node = nullptr;
    std::vector<std::string> events;
    // World position of the latest began, moved or ended touch; a cancel leaves it as it was.
    engine::Vec2 last;
};

class ScriptDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = engine::Scene::create();
        lifecycle_ = std::make_unique<apptest::SceneLifecycle>(scene_);
        driver_ = std::make_unique<app::ScriptDriver>(stage_.backend, *lifecycle_, kStart);
        lifecycle_->launch();
        run("frames 1");
    }
    void TearDown() override {
        // The driver goes first, while the director and the lifecycle it refers to are still
        // there.
        driver_.reset();
        engine::Director::getInstance()->end();
    }

    // Adds a square whose lower left corner is at (x, y) in its parent, or in the scene when no
    // parent is given. A higher z puts it in front, both in the picture and for touches.
    Pad* addPad(const std::string& name, float x, float y, float size, int z, engine::Color4B color,
                engine::Node* parent = nullptr) {
        // Kept on the heap because the listeners hold its address, which must not move when pads_
        // grows.
        auto pad = std::make_unique<Pad>();
        Pad* p = pad.get();
        p->node = engine::LayerColor::create(color, size, size);
        p->node->setPosition(x, y);
        p->node->setName(name);
        (parent ? parent : scene_)->addChild(p->node, z);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // A touch claimed by one pad goes no further, which is what lets a test tell the top pad
        // from those below.
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [p](engine::Touch* t, engine::Event*) {
            const engine::Vec2 local = p->node->convertToNodeSpace(t->getLocation());
            const engine::Size s = p->node->getContentSize();
            // Listeners hear touches wherever they land, so each pad tests its own area, edges
            // included. Returning false leaves the touch to pads further down and means no later
            // events for it here.
            if (local.x < 0 || local.y < 0 || local.x > s.width || local.y > s.height)
                return false;
            p->events.emplace_back("began");
            p->last = t->getLocation();
            return true;
        };
        listener->onTouchMoved = [p](engine::Touch* t, engine::Event*) {
            p->events.emplace_back("moved");
            p->last = t->getLocation();
        };
        listener->onTouchEnded = [p](engine::Touch* t, engine::Event*) {
            p->events.emplace_back("ended");
            p->last = t->getLocation();
        };
        listener->onTouchCancelled = [p](engine::Touch*, engine::Event*) {
            p->events.emplace_back("cancelled");
        };
        // Ties the order of listeners to the scene: the node drawn in front is asked first.
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, p->node);
        pads_.push_back(std::move(pad));
        return p;
    }

    // Runs script text that must succeed.
    void run(const std::string& text) {
        const auto parsed = app::parseScript(text);
        ASSERT_TRUE(parsed.errors.empty()) << app::formatScriptErrors("test", parsed.errors);
        const auto result = driver_->run(parsed.commands, "test");
        ASSERT_EQ(result.exitCode, 0) << result.error;
    }
    // Hands the result back unchecked, so the caller can look at the exit code and message. The
    // text itself must still parse.
    app::ScriptResult runExpectingFailure(const std::string& text) {
        const auto parsed = app::parseScript(text);
        EXPECT_TRUE(parsed.errors.empty());
        return driver_->run(parsed.commands, "test");
    }
    nlohmann::json readJson(const std::string& name) const {
        std::ifstream in(stage_.data.str() + "/" + name);
        // A missing or malformed file makes the parser throw, which fails the test.
        return nlohmann::json::parse(in);
    }
    std::string file(const std::string& name) const { return stage_.data.str() + "/" + name; }

    apptest::HeadlessStage stage_;
    engine::Scene* scene_ = nullptr;
    std::unique_ptr<apptest::SceneLifecycle> lifecycle_;
    std::unique_ptr<app::ScriptDriver> driver_;
    // Keeps the pads alive for the listeners; TearDown ends the director before these are
    // destroyed.
    std::vector<std::unique_ptr<Pad>> pads_;
};

TEST_F(ScriptDriverTest, ATapReachesTheTopNodeOnly) {
    Pad* below = addPad("below", 100, 100, 200, 1, {255, 0, 0, 255});
    Pad* above = addPad("above", 150, 150, 200, 2, {0, 255, 0, 255});
    // The squares span 100 to 300 and 150 to 350, so (200, 200) lies in both and (120, 120) in the
    // lower one alone. (600, 1000) misses both, so the counts stay at 2.
    run("tap 200 200\n");
    EXPECT_EQ(above->events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(below->events.empty());
    run("tap 120 120\n");  // only the lower square is there
    EXPECT_EQ(below->events, (std::vector<std::string>{"began", "ended"}));
    run("tap 600 1000\n");
    EXPECT_EQ(above->events.size(), 2u);
    EXPECT_EQ(below->events.size(), 2u);
}

TEST_F(ScriptDriverTest, TapnodeTapsTheCentreOfTheIndexedShownNode) {
    Pad* first = addPad("button", 0, 0, 100, 1, {255, 255, 255, 255});
    Pad* hidden = addPad("button", 200, 0, 100, 1, {255, 255, 255, 255});
    hidden->node->setVisible(false);
    engine::Node* parent = engine::Node::create();
    parent->setPosition(300, 500);
    scene_->addChild(parent, 1);
    Pad* nested = addPad("button", 20, 40, 100, 1, {255, 255, 255, 255}, parent);

    // The index starts at 0, is 0 when left out, and passes over hidden nodes, so 1 means the
    // nested pad. Its centre is 300 + 20 + 50 = 370 across and 500 + 40 + 50 = 590 up.
    run("tapnode button\ntapnode button 1\n");
    EXPECT_EQ(first->events.size(), 2u);
    EXPECT_EQ(first->last, engine::Vec2(50, 50));
    EXPECT_TRUE(hidden->events.empty());
    ASSERT_EQ(nested->events.size(), 2u);
    EXPECT_EQ(nested->last, engine::Vec2(370, 590));

    const auto result = runExpectingFailure("wait 1\ntapnode button 2\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.error.find("test:2: no shown node named 'button' with index 2 (2 shown)"),
              std::string::npos)
        << result.error;
}

TEST_F(ScriptDriverTest, ADragMovesTheTouchOverItsFramesAndEndsWhereItSaid) {
    Pad* pad = addPad("pad", 0, 0, 640, 1, {0, 0, 255, 255});
    const uint64_t before = engine::Director::getInstance()->getTotalFrames();
    run("drag 100 100 400 700 0.5\n");
    // Half a second at 60 frames a second is 30 frames; with one move for each, plus the began and
    // the ended, that makes 32 events.
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames() - before, 30u);
    ASSERT_EQ(pad->events.size(), 32u);
    EXPECT_EQ(pad->events.front(), "began");
    EXPECT_EQ(pad->events.back(), "ended");
    EXPECT_EQ(pad->last, engine::Vec2(400, 700));
}

TEST_F(ScriptDriverTest, TheClockMovesASixtiethPerFrameAndAwayMovesItWithoutFrames) {
    EXPECT_EQ(GameManager::getNowDate(), kStart);
    run("wait 2.5\n");
    // 150 frames here and one from setup make about 2.52 seconds, and the clock shows whole
    // seconds.
    EXPECT_EQ(GameManager::getNowDate(), kStart + 2);
    const uint64_t frames = engine::Director::getInstance()->getTotalFrames();
    run("away 3600\n");
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), frames);
    // The first call comes from the launch in setup. Being away adds its 3600 seconds between the
    // two others: 2 + 3600 = 3602.
    ASSERT_EQ(lifecycle_->calls.size(), 3u);
    EXPECT_EQ(lifecycle_->calls[1], "background@" + std::to_string(kStart + 2));
    EXPECT_EQ(lifecycle_->calls[2], "foreground@" + std::to_string(kStart + 3602));
}

TEST_F(ScriptDriverTest, NoFrameRunsInTheBackgroundButTheClockGoesOn) {
    const uint64_t frames = engine::Director::getInstance()->getTotalFrames();
    run("background\nwait 10\nforeground\n");
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), frames);
    EXPECT_EQ(GameManager::getNowDate(), kStart + 10);
    // The first refusal leaves the game in the foreground, so in the next script the first
    // background succeeds and the second fails.
    EXPECT_EQ(runExpectingFailure("foreground\n").error, "test:1: the game is not in the background");
    EXPECT_EQ(runExpectingFailure("background\nbackground\n").error,
              "test:2: the game is already in the background");
}

TEST_F(ScriptDriverTest, ATouchHeldWhenTheGameLeavesIsCancelledAndLaterTapsArrive) {
    Pad* pad = addPad("pad", 0, 0, 200, 1, {255, 255, 255, 255});
    // Both ways of leaving, background and away, must cancel the held press. The tap after each
    // return then arrives as a new began and ended, which shows that the old touch no longer
    // blocks it.
    run("press 50 50\nbackground\nforeground\ntap 60 60\npress 70 70\naway 10\ntap 80 80\n");
    EXPECT_EQ(pad->events, (std::vector<std::string>{"began", "cancelled", "began", "ended", "began",
                                                     "cancelled", "began", "ended"}));
    EXPECT_EQ(pad->last, engine::Vec2(80, 80));
}

TEST_F(ScriptDriverTest, QuitStopsTheRunThere) {
    Pad* pad = addPad("pad", 0, 0, 640, 1, {0, 0, 255, 255});
    const auto parsed = app::parseScript("quit\ntap 10 10\n");
    // Runs the driver directly, since the run helper does not hand back the quit flag.
    const auto result = driver_->run(parsed.commands, "test");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.quit);
    EXPECT_TRUE(pad->events.empty());
}

TEST_F(ScriptDriverTest, DumpWritesEveryDocumentedFieldInWorldDesignPoints) {
    engine::Node* parent = engine::Node::create();
    parent->setPosition(100, 200);
    parent->setName("holder");
    parent->setTag(7);
    scene_->addChild(parent, 1);
    engine::Label* label = engine::Label::createWithTTF("ぽむた 12匹", apptest::testFont(), 30);
    label->setName("count");
    label->setPosition(50, 60);
    label->setOpacity(128);
    parent->addChild(label, 1);
    // Hiding the parent separates two fields: the label keeps its own visible as true, while shown
    // also depends on its ancestors and turns false.
    parent->setVisible(false);

    run("dump " + file("tree.json") + "\n");
    const nlohmann::json root = readJson("tree.json");
    // Checked on the scene itself, which has no text of its own: the keys are there even where a
    // node has nothing to put in them.
    for (const char* key : {"type", "name", "tag", "visible", "shown", "opacity", "x", "y", "box", "text",
                            "enabled", "children"}) {
        EXPECT_TRUE(root.contains(key)) << key;
    }
    EXPECT_EQ(root["type"], "Scene");
    const nlohmann::json& holder = root["children"].at(0);
    EXPECT_EQ(holder["type"], "Node");
    EXPECT_EQ(holder["name"], "holder");
    EXPECT_EQ(holder["tag"], 7);
    EXPECT_EQ(holder["visible"], false);
    const nlohmann::json& count = holder["children"].at(0);
    EXPECT_EQ(count["type"], "Label");
    EXPECT_EQ(count["text"], "ぽむた 12匹");
    EXPECT_EQ(count["visible"], true);
    EXPECT_EQ(count["shown"], false);
    EXPECT_EQ(count["opacity"], 128);
    // x is the position within the parent, while box is in world points.
    EXPECT_EQ(count["x"], 50);
    const auto box = count["box"];
    ASSERT_EQ(box.size(), 4u);
    // Centred on (150, 260) in the world.
    EXPECT_NEAR(box[0].get<double>() + box[2].get<double>() / 2, 150, 0.5);
    // The box is left, bottom, width, height, so an edge plus half the size gives the centre: 100
    // + 50 across and 200 + 60 up.
    EXPECT_NEAR(box[1].get<double>() + box[3].get<double>() / 2, 260, 0.5);
    EXPECT_GT(box[2].get<double>(), 100);
}

TEST_F(ScriptDriverTest, StateWritesTheGameStateByItsFieldNames) {
    run("state " + file("state.json") + "\n");
    const nlohmann::json state = readJson("state.json");
    for (const char* key : {"debutDate", "currentHeroNum", "totalHeroNum", "generatorNum", "stageInfos",
                            "enemyHistories", "enemyPredicates", "tutorialState", "lastUpdateTime"}) {
        EXPECT_TRUE(state.contains(key)) << key;
    }
    EXPECT_EQ(state["debutDate"], kStart);
}

TEST_F(ScriptDriverTest, AnOutputFileThatCannotBeWrittenWhollyFailsTheScript) {
    addPad("red", 0, 0, 320, 1, {255, 0, 0, 255});
    // /dev/full takes the open and refuses every write: a full disk.
    for (const char* command : {"screenshot", "state", "dump"}) {
        // Two kinds of failure: the first target opens but takes no data, the second cannot be
        // opened because its folder is missing.
        for (const std::string& target : {std::string("/dev/full"), file("no/such/folder/out")}) {
            SCOPED_TRACE(std::string(command) + " " + target);
            const app::ScriptResult result = runExpectingFailure(std::string(command) + " " + target + "\n");
            EXPECT_NE(result.exitCode, 0);
            EXPECT_NE(result.error.find(target), std::string::npos) << result.error;
        }
    }
    // The driver must not create missing folders on the way.
    EXPECT_FALSE(std::filesystem::exists(file("no/such/folder")));
}

TEST_F(ScriptDriverTest, AScreenshotDrawsTheSceneAsItIsWithoutAFrame) {
    addPad("red", 0, 0, 320, 1, {255, 0, 0, 255});
    const uint64_t frames = engine::Director::getInstance()->getTotalFrames();
    run("screenshot " + file("shot.png") + "\n");
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), frames);
    EXPECT_TRUE(std::filesystem::exists(file("shot.png")));
    engine::Color4B c;
    // The picture just drawn is still readable. The pad covers 0 to 320, so (100, 100) is red and
    // (400, 100) is background.
    ASSERT_TRUE(stage_.backend->readPixel(100, 100, c));
    EXPECT_EQ(c.r, 255);
    ASSERT_TRUE(stage_.backend->readPixel(400, 100, c));
    EXPECT_EQ(c.r, 0);
    // The screenshot needs drawing for one picture; afterwards it must be off again, or later
    // frames would be drawn too.
    EXPECT_FALSE(stage_.backend->drawingEnabled());
}

TEST_F(ScriptDriverTest, FilesThatCannotBeWrittenFailTheirLine) {
    for (const char* command : {"dump", "state", "screenshot"}) {
        const auto result = runExpectingFailure(std::string{"wait 0\n"} + command + " /no/such/dir/out\n");
        EXPECT_EQ(result.exitCode, 1) << command;
        // Searching back from position 0 can match only at the start, so this checks that the
        // message begins with the right line.
        EXPECT_EQ(result.error.rfind("test:2: ", 0), 0u) << result.error;
    }
}

}  // namespace
