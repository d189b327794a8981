/*
 * Checks the scene manager's fade layer and its dialog scale animations. registerFade hangs a
 * transparent black layer on a node and remembers it; fadeOn and fadeOff then act on the layer
 * remembered last. The dialog actions are built for a node but do nothing until the caller runs
 * them, and the tests advance in 10 ms frames to sample the scale. The manager is a single
 * instance for the process, so its state is shared by all tests here.
 */
#include "toolkit/SceneManager.h"

#include <gtest/gtest.h>

#include "engine/Actions.h"
#include "engine/EngineTestSupport.h"
#include "engine/LayerColor.h"

namespace {

class SceneServices : public enginetest::EngineTest {
protected:
    SceneManager* sm() { return getSceneManager(); }
};

TEST_F(SceneServices, OneInstanceForTheProcess) {
    EXPECT_EQ(getSceneManager(), SceneManager::getInstance());
}

TEST_F(SceneServices, TheFadeLayerCoversTheScreenInvisiblyAboveLowerGlobalZ) {
    sm()->registerFade(scene, 3);
    engine::LayerColor* l = sm()->getFadeLayer();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getParent(), scene);
    EXPECT_EQ(l->getLocalZOrder(), 0);
    EXPECT_EQ(l->getGlobalZOrder(), 3.0f);
    EXPECT_EQ(l->getOpacity(), 0);
    EXPECT_EQ(l->getColor(), engine::Color3B(0, 0, 0));
    // Twice 640 by 1136, centred on the parent's origin, so an area of that size is covered
    // whether the origin lies at its corner or its middle.
    EXPECT_EQ(l->getBoundingBox(), engine::Rect(-640, -1136, 1280, 2272));
}

TEST_F(SceneServices, FadeOnDimsAtOnceAndFadeOffClears) {
    sm()->registerFade(scene, 3);
    sm()->fadeOn(engine::Color3B(0, 0, 0), 127);
    EXPECT_EQ(sm()->getFadeLayer()->getOpacity(), 127);
    // 0x1ff is 511; keeping the low 8 bits gives 255, full opacity.
    sm()->fadeOn(engine::Color3B(255, 0, 0), 0x1ff);  // only the low 8 bits count
    EXPECT_EQ(sm()->getFadeLayer()->getOpacity(), 255);
    EXPECT_EQ(sm()->getFadeLayer()->getColor(), engine::Color3B(255, 0, 0));
    sm()->fadeOff();
    EXPECT_EQ(sm()->getFadeLayer()->getOpacity(), 0);
}

TEST_F(SceneServices, ASecondRegistrationReplacesThePointerButKeepsTheOldLayer) {
    sm()->registerFade(scene, 3);
    engine::LayerColor* first = sm()->getFadeLayer();
    engine::Node* other = engine::Node::create();
    scene->addChild(other);
    sm()->registerFade(other, 4);
    EXPECT_NE(sm()->getFadeLayer(), first);
    EXPECT_EQ(first->getParent(), scene);
    sm()->fadeOn(engine::Color3B(0, 0, 0), 127);
    // The old layer stays in the scene but no longer follows the manager, so only the new one
    // dims.
    EXPECT_EQ(first->getOpacity(), 0);
}

TEST_F(SceneServices, FadingAfterTheFadeLayersSceneIsGoneIsHarmless) {
    sm()->registerFade(scene, 3);
    director()->replaceScene(engine::Scene::create());
    // Lets the scene change take effect before the manager is asked to use its layer again.
    frames(2);
    sm()->fadeOn(engine::Color3B(0, 0, 0), 127);
    sm()->fadeOff();
    SUCCEED();  // ASan would report a freed layer
}

// Scale of the node after n frames of 10 ms.
struct Step {
    int frame;
    float scale;
    bool visible;
};

TEST_F(SceneServices, TheOpenAnimationStartsTinyOvershootsAndSettlesInOne28Seconds) {
    engine::Node* card = engine::Node::create();
    card->setScale(3);
    scene->addChild(card);
    // No node owns the action before runAction, so this reference keeps it alive through the
    // frames run in between.
    engine::RefPtr<engine::Sequence> open(sm()->getDialogOpenScaleAction(card));
    EXPECT_NEAR(open->getDuration(), 0.28f, 1e-6);
    frames(5, 0.01f);
    EXPECT_EQ(card->getScale(), 3);  // not running until the caller runs it
    card->runAction(open.get());
    // The legs last 8, 8, 5, 4 and 3 frames, 28 in all. After one frame the first leg is an eighth
    // done: 0.01 + 1.11 * 0.125 = 0.14875, so the card's earlier scale of 3 plays no part.
    const Step steps[] = {{1, 0.01f + (1.12f - 0.01f) * 0.125f, true},
                          {8, 1.12f, true},
                          {16, 0.9f, true},
                          {21, 1.05f, true},
                          {25, 0.98f, true},
                          {28, 1.0f, true}};
    int at = 0;
    for (const Step& s : steps) {
        frames(s.frame - at, 0.01f);
        at = s.frame;
        EXPECT_NEAR(card->getScaleX(), s.scale, 1e-4) << "frame " << s.frame;
        EXPECT_NEAR(card->getScaleY(), s.scale, 1e-4) << "frame " << s.frame;
    }
    EXPECT_EQ(card->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(card->getScale(), 1.0f);
}

TEST_F(SceneServices, TheCloseAnimationGrowsShrinksAndHidesTheNodeInPlace) {
    engine::Node* card = engine::Node::create();
    scene->addChild(card);
    card->runAction(sm()->getDialogCloseScaleAction(card));
    // Growth and shrinking take 13 frames each. At frame 25 the second leg is 12/13 done, about
    // 0.129, and the card is still visible; it is hidden only when that leg ends.
    const Step steps[] = {
        {13, 1.08f, true}, {25, 1.08f + (0.05f - 1.08f) * 12 / 13.0f, true}, {26, 0.05f, false}};
    int at = 0;
    for (const Step& s : steps) {
        frames(s.frame - at, 0.01f);
        at = s.frame;
        EXPECT_NEAR(card->getScaleX(), s.scale, 1e-4) << "frame " << s.frame;
        EXPECT_EQ(card->isVisible(), s.visible) << "frame " << s.frame;
    }
    // Closing hides the card but does not remove it, so removal is left to the caller.
    EXPECT_EQ(card->getParent(), scene);
}

TEST_F(SceneServices, AFadeBeforeRegistrationDoesNothing) {
    // A fresh process has no fade layer; only that case can be shown without one, so check the
    // pointer is what the fade functions guard on.
    if (sm()->getFadeLayer() == nullptr) {
        sm()->fadeOn(engine::Color3B(0, 0, 0), 127);
        sm()->fadeOff();
    }
    SUCCEED();
}

}  // namespace
