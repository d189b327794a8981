/*
 * Checks the director's frame loop: scene switches, fades, pausing, timers, and the snapshot and
 * draw output of the node tree. The tests queue a change, step an exact number of frames and then
 * read counters, the running scene or the recorded draw commands. A queued scene takes over at the
 * end of a frame, after that frame's updates, so many tests first step one frame for the switch
 * and count from there.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Actions.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/NodeSnapshot.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/TransitionFade.h"

using namespace engine;

namespace {

class DirectorFrames : public enginetest::EngineTest {};

// A scene that counts its own lifecycle calls, so a test can tell a scene that was entered once
// from one that was entered again.
struct Tracking : Scene {
    int enters = 0, exits = 0, updates = 0;
    // The returned scene is autoreleased and has no owner yet. A caller that reads its counters
    // after it may have been replaced holds it in a RefPtr.
    static Tracking* make() {
        auto* t = new Tracking();
        t->init();
        t->autorelease();
        // Without this registration the director wouldn't call update and the counter would stay
        // at 0.
        t->scheduleUpdate();
        return t;
    }
    void onEnter() override {
        Scene::onEnter();
        ++enters;
    }
    void onExit() override {
        Scene::onExit();
        ++exits;
    }
    void update(float) override { ++updates; }
};

TEST_F(DirectorFrames, TheStandardDisplayIsSixtyFramesOnThePortraitDesignScreen) {
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director()->getDesignSize(), Size(640, 1136));
    // Measured as a difference, so the time already counted before the test doesn't matter. The
    // tolerance absorbs the rounding of sixty additions.
    const double t0 = director()->getTotalTime();
    for (int i = 0; i < 60; ++i)
        director()->stepFrame();
    EXPECT_NEAR(director()->getTotalTime() - t0, 1.0, 1e-6);
}

TEST_F(DirectorFrames, ReplaceSceneSwitchesAfterTheFramesUpdates) {
    RefPtr<Tracking> next(Tracking::make());
    director()->replaceScene(next.get());
    EXPECT_EQ(director()->getRunningScene(), scene);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), next.get());
    EXPECT_EQ(next->enters, 1);
    // The switch comes after the updates of its frame, so the new scene is entered in that frame
    // but gets its first update in the next.
    EXPECT_EQ(next->updates, 0);
    frames(1);
    EXPECT_EQ(next->updates, 1);
}

TEST_F(DirectorFrames, AFadeTransitionRunsBothScenesThenLeavesTheNewOne) {
    RefPtr<Tracking> old(Tracking::make());
    director()->replaceScene(old.get());
    frames(1);
    RefPtr<Tracking> next(Tracking::make());
    // Three seconds are 180 frames of the fade's own: 90 to cover the old scene and 90 to uncover
    // the new one. One more frame before them makes the fade the running scene.
    TransitionFade* fade = TransitionFade::create(3.0f, next.get());
    director()->replaceScene(fade);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), fade);
    EXPECT_EQ(next->enters, 1);
    EXPECT_EQ(fade->getShownScene(), old.get());
    frames(89);
    EXPECT_EQ(fade->getShownScene(), old.get());
    frames(1);  // 1.5 s of its own updates: fully covered, the new scene shows from here on
    EXPECT_EQ(fade->getShownScene(), next.get());
    // The old scene is hidden by now but has not left; it exits when the fade itself ends.
    EXPECT_EQ(old->exits, 0);
    EXPECT_GT(old->updates, 80);  // both scenes run meanwhile
    EXPECT_GT(next->updates, 80);
    frames(90);
    EXPECT_EQ(director()->getRunningScene(), next.get());
    EXPECT_EQ(old->exits, 1);
    // Still one: moving from inside the fade to being the running scene must not enter it a second
    // time.
    EXPECT_EQ(next->enters, 1);
    EXPECT_EQ(next->exits, 0);
}

TEST_F(DirectorFrames, TouchesDuringAFadeAreIgnored) {
    int began = 0;
    RefPtr<Scene> next(Scene::create());
    auto* l = EventListenerTouchOneByOne::create();
    // Counts the touch and claims it, since the incremented counter is above zero.
    l->onTouchBegan = [&](Touch*, Event*) { return ++began > 0; };
    // A fixed priority ties the listener to no scene, so a count of 0 during the fade means the
    // touch was held back and not that the listener's scene was away.
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 100);
    director()->replaceScene(TransitionFade::create(1.0f, next.get()));
    frames(1);
    tap(10, 10);
    director()->keyReleased(KeyCode::BACK);
    EXPECT_EQ(began, 0);
    frames(60);
    tap(10, 10);
    EXPECT_EQ(began, 1);
}

TEST_F(DirectorFrames, PausingStopsActionsAndCallbacksButNotSceneSwitches) {
    Tracking* t = Tracking::make();
    director()->replaceScene(t);
    // Paused before the switch has happened, so the frames below show that the switch still goes
    // through.
    director()->pause();
    frames(3);
    EXPECT_EQ(director()->getRunningScene(), t);
    EXPECT_EQ(t->updates, 0);
    director()->resume();
    frames(1);
    // Exactly one: the updates missed while paused are not made up.
    EXPECT_EQ(t->updates, 1);
}

TEST_F(DirectorFrames, TimersFireOnTheirIntervalAndOnceTimersOnce) {
    Node* n = Node::create();
    scene->addChild(n);
    int every = 0, once = 0;
    // Half a second is 30 frames: nothing at frame 29, the first call at 30, the second at 60 and
    // the sixth at 180. The one-second timer fires at frame 60 and stays at one call.
    n->schedule([&](float) { ++every; }, 0.5f, "half");
    n->scheduleOnce([&](float) { ++once; }, 1.0f, "once");
    frames(29);
    EXPECT_EQ(every, 0);
    frames(1);
    EXPECT_EQ(every, 1);
    frames(30);
    EXPECT_EQ(every, 2);
    EXPECT_EQ(once, 1);
    frames(120);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(every, 6);
    // Timers are removed by the key they were scheduled under.
    n->unschedule("half");
    frames(60);
    EXPECT_EQ(every, 6);
}

TEST_F(DirectorFrames, TheSnapshotDescribesEveryNodeAsTheDriverDumpsIt) {
    image("b.png", 100, 40);
    Label* label = Label::createWithSystemFont("1,234 匹", "x", 20);
    label->setName("hero");
    label->setPosition(320, 100);
    scene->addChild(label);
    MenuItemImage* item = MenuItemImage::create("b.png", nullptr);
    item->setEnabled(false);
    item->setTag(7);
    Menu* menu = Menu::createWithArray({item});
    menu->setPosition(0, 0);
    // Hides the menu but not its item, which lets the snapshot show two different facts: the
    // item's own visible flag stays true, while its shown flag is false because its parent is
    // hidden.
    menu->setVisible(false);
    scene->addChild(menu);

    const NodeSnapshot s = snapshotTree(scene);
    EXPECT_EQ(s.type, "Scene");
    ASSERT_EQ(s.children.size(), 2u);
    const NodeSnapshot& l = s.children[0];
    EXPECT_EQ(l.type, "Label");
    EXPECT_EQ(l.name, "hero");
    EXPECT_EQ(l.text, "1,234 匹");
    EXPECT_EQ(l.x, 320);
    EXPECT_EQ(l.box.size.width, label->getContentSize().width);
    const NodeSnapshot& m = s.children[1];
    EXPECT_EQ(m.type, "Menu");
    EXPECT_FALSE(m.visible);
    ASSERT_EQ(m.children.size(), 1u);
    EXPECT_EQ(m.children[0].type, "MenuItemImage");
    EXPECT_EQ(m.children[0].tag, 7);
    EXPECT_FALSE(m.children[0].enabled);
    EXPECT_TRUE(m.children[0].visible);
    EXPECT_FALSE(m.children[0].shown);
    EXPECT_EQ(m.children[0].children[0].type, "Sprite");
}

TEST_F(DirectorFrames, GameClassesAppearUnderTheirOwnName) {
    // Declared inside the function, so its full C++ type name includes the enclosing scope. The
    // expected result is the bare class name.
    struct HomeLikeLayer : LayerColor {};
    auto* n = new HomeLikeLayer();
    n->initWithColor({0, 0, 0, 0}, 1, 1);
    n->autorelease();
    EXPECT_EQ(nodeTypeName(*n), "HomeLikeLayer");
}

TEST_F(DirectorFrames, AMissingImageDoesNotStopTheFrame) {
    Sprite* s = Sprite::create();
    s->setTexture("gone.png");
    scene->addChild(s);
    frames(1);
    EXPECT_TRUE(draw().empty());
}

}  // namespace

namespace {

class FadeDrawing : public enginetest::EngineTest {};

TEST_F(FadeDrawing, TheCoverDarkensTheOldSceneThenUncoversTheNewOne) {
    image("old.png", 10, 10);
    image("new.png", 10, 10);
    scene->addChild(Sprite::create("old.png"));
    RefPtr<Scene> next(Scene::create());
    next->addChild(Sprite::create("new.png"));
    director()->replaceScene(TransitionFade::create(1.0f, next.get()));
    frames(1);
    // Reduces a frame to the file name of the last textured quad and the alpha of the last
    // untextured one. An alpha of -1 means no cover was drawn.
    auto look = [&]() {
        std::pair<std::string, int> seen{"", -1};
        for (const auto& c : draw()) {
            if (c.texture) {
                const std::string p = backend->texturePath(c.texture);
                seen.first = p.substr(p.find_last_of('/') + 1);
            } else {
                seen.second = c.quad.v[0].color.a;  // the cover, drawn last
            }
        }
        return seen;
    };
    frames(15);  // a quarter of the way: half covered
    EXPECT_EQ(look().first, "old.png");
    EXPECT_NEAR(look().second, 128, 1);
    // Frame 30 of 60 is the midpoint: the cover is fully opaque at 255 and the new scene is
    // already the one drawn beneath it, so the swap itself can't be seen.
    frames(15);
    EXPECT_EQ(look(), std::make_pair(std::string("new.png"), 255));
    frames(15);
    EXPECT_EQ(look().first, "new.png");
    EXPECT_NEAR(look().second, 128, 1);
    // Completes the 60 frames. The fade is gone and its cover with it, which gives -1 and not an
    // alpha of 0.
    frames(15);
    EXPECT_EQ(director()->getRunningScene(), next.get());
    EXPECT_EQ(look(), std::make_pair(std::string("new.png"), -1));
}

}  // namespace
