// The hero actor: depth scale, steps at the edges of its rect, leaving the field, the dash.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "field/HeroObject.h"
#include "screens/ScreenTestSupport.h"

using engine::Vec2;
using screentest::ScreenTest;

namespace {

// Drives single hero actors on an otherwise empty running scene and checks where they are, how
// large they are drawn and when they leave. SetUp puts a bare node on the scene, hero() places
// configured actors on it, and the tests then advance frames and read the actor back. Walk timing
// depends on a random delay from the game manager's shared stream, so the timed tests peek at that
// value just before they start the walk. Tests that read a hero after it may have left the field
// retain it first and release it at the end.
class HeroObjectTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine::Scene* scene = engine::Scene::create();
        field_ = engine::Node::create();
        scene->addChild(field_);
        engine::Director::getInstance()->runWithScene(scene);
        frames(1);
    }

    // The scale depends on both the rect and the position, so adjustScale() comes after those
    // setters. The returned pointer is kept alive by the field, so a test whose hero may remove
    // itself must retain it before running frames.
    HeroObject* hero(const engine::Rect& rect, bool goOut, const Vec2& at) {
        HeroObject* h = HeroObject::create();
        h->initWithCharaType(0);
        h->setMoveRect(rect);
        h->setWalkDistance(10);
        h->setGoOutOfScreen(goOut ? 1.0f : 0.0f);
        h->setPosition(at);
        h->adjustScale();
        field_->addChild(h);
        return h;
    }
    /// The next getRand() of the shared stream, without using it up.
    static double peekRand(uint32_t seed) {
        // Seeding, drawing once and seeding again leaves the stream at its first value. Call this
        // after hero() and directly before the walk: any draw in between would use up the value
        // the walk is expected to take as its delay.
        getGameManager()->seedRandom(seed);
        const double r = getGameManager()->getRand();
        getGameManager()->seedRandom(seed);
        return r;
    }
    /// Runs frames until the hero has stood at `target` (or `limit` seconds passed); returns when.
    double secondsUntilAt(HeroObject* h, const Vec2& target, double limit) {
        // Time advances in whole frames, so the result can be up to a frame late; callers compare
        // with a tolerance of 2/60 s. A hero that never comes within 0.01 points of the target
        // gives -1, which fails both a time comparison and a check for a positive result.
        const double start = seconds_;
        while (seconds_ - start < limit) {
            frames(1);
            if (h->getPosition().distance(target) < 0.01f)
                return seconds_ - start;
        }
        return -1;
    }

    // Owned by the running scene; this is a plain pointer, set anew by SetUp for each test.
    engine::Node* field_ = nullptr;
    // Spans x 10 to 630 and y 5 to 225; the edge values in the tests below come from these
    // numbers.
    const engine::Rect rect_{10, 5, 620, 220};
};

TEST_F(HeroObjectTest, IsDrawnNinetyPointsTallAtTheLowerEdgeAndFiftyFiveAtTheUpper) {
    struct Case {
        float y;
        float fixed;
        float height;  // drawn height, or the fixed scale when fixed > 0
    };
    // Height falls linearly with y: 115 is halfway between 5 and 225, so it gives (90 + 55) / 2 =
    // 72.5. Positions outside the rect are clamped, so -40 draws like 5 and 400 like 225. A fixed
    // scale above zero replaces the depth rule at either edge.
    for (const Case& c : {Case{5, 0, 90}, Case{225, 0, 55}, Case{115, 0, 72.5f}, Case{-40, 0, 90},
                          Case{400, 0, 55}, Case{5, 0.5f, 0.5f}, Case{225, 0.5f, 0.5f}}) {
        HeroObject* h = hero(rect_, false, Vec2(100, c.y));
        h->setFixedZScale(c.fixed);
        h->update(0);
        if (c.fixed > 0) {
            EXPECT_FLOAT_EQ(h->getScaleX(), c.fixed) << c.y;
            EXPECT_FLOAT_EQ(h->getScaleY(), c.fixed) << c.y;
        } else {
            EXPECT_NEAR(h->getContentSize().height * h->getScaleY(), c.height, 1e-3) << c.y;
            EXPECT_FLOAT_EQ(h->getScaleX(), h->getScaleY()) << c.y;
        }
    }
}

TEST_F(HeroObjectTest, StartsTransparentAndShowsItsCharaFrame) {
    HeroObject* h = hero(rect_, false, Vec2(100, 100));
    EXPECT_EQ(h->getOpacity(), 0);
    EXPECT_EQ(h->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(h->getContentSize(), engine::Size(100, 100));
    h->show();
    EXPECT_EQ(h->getOpacity(), 255);
}

TEST_F(HeroObjectTest, OutAngleAvoidsTheUpwardFan) {
    for (int i = 0; i < 200; ++i) {
        HeroObject* h = hero(rect_, true, Vec2(100, 100));
        const float a = h->getOutAngle();
        // The range runs from 144 to 396 degrees, which is 36 degrees past a full turn. What it
        // leaves out is the fan from 36 to 144 degrees around straight up.
        EXPECT_GE(a, 0.8f * std::numbers::pi_v<float> - 1e-5f);
        EXPECT_LT(a, 2.2f * std::numbers::pi_v<float> + 1e-5f);
        h->removeFromParent();
    }
}

TEST_F(HeroObjectTest, AStayingHeroStopsAtTheLeftEdgeAfterAFullStep) {
    // The step would end at x = 2, but a staying hero is held at the edge, x = 10. The shortened
    // move still takes the full 0.8 s after the random delay.
    HeroObject* h = hero(rect_, false, Vec2(12, 100));
    const double delay = peekRand(5);
    h->walkBy(Vec2(-10, 0));
    const double t = secondsUntilAt(h, Vec2(10, 100), 3);
    EXPECT_NEAR(t, delay + 0.8, 2.0 / 60);
    EXPECT_TRUE(h->isFlippedX());
}

TEST_F(HeroObjectTest, AGoingOutHeroStepsOnePointPastTheEdgeInAFifthOfASecondThenLeaves) {
    // From 12 the step of -10 is cut to end at 9, one point beyond the edge at 10. The leaving
    // move then covers the walk distance of 10, which gives the final x of -1.
    HeroObject* h = hero(rect_, true, Vec2(12, 100));
    const double delay = peekRand(7);
    h->retain();
    h->walkBy(Vec2(-10, 0));
    const double t = secondsUntilAt(h, Vec2(9, 100), 3);
    EXPECT_NEAR(t, delay + 0.2, 2.0 / 60);
    // Next move: off to the left by one step while fading, then gone.
    wait(0.5);
    EXPECT_LT(h->getPositionX(), 9);
    EXPECT_EQ(h->getPositionY(), 100);
    EXPECT_LT(h->getOpacity(), 255);
    wait(0.6);
    EXPECT_EQ(h->getParent(), nullptr);
    EXPECT_FLOAT_EQ(h->getPositionX(), -1);
    h->release();
}

TEST_F(HeroObjectTest, AGoingOutHeroThatStepsBelowTheLowerEdgeFalls) {
    // From y = 7 the step of -10 is cut to 4, one point below the edge at 5. The fall then drops
    // 30 points to -26 while the hero turns by 45 degrees.
    HeroObject* h = hero(rect_, true, Vec2(300, 7));
    h->retain();
    h->walkBy(Vec2(0, -10));
    ASSERT_GT(secondsUntilAt(h, Vec2(300, 4), 3), 0);
    frames(2);
    EXPECT_LT(h->getRotation(), 0) << "turns counter-clockwise";
    EXPECT_NE(h->getChildByName("surprised.png"), nullptr);
    wait(0.9);
    EXPECT_EQ(h->getParent(), nullptr);
    EXPECT_FLOAT_EQ(h->getRotation(), -45);
    EXPECT_FLOAT_EQ(h->getPositionY(), 4 - 30);
    h->release();
}

TEST_F(HeroObjectTest, NoHeroEverRisesAboveTheUpperEdge) {
    // Starting at 220, five points under the upper edge, makes upward steps likely to meet the
    // limit during the 1200 frames. Even indexes may go out and odd ones stay; all are retained so
    // that the positions of those already gone can still be read.
    std::vector<HeroObject*> heroes;
    for (int i = 0; i < 20; ++i) {
        HeroObject* h = hero(rect_, i % 2 == 0, Vec2(100 + 20.0f * static_cast<float>(i), 220));
        h->show();
        h->walk();
        heroes.push_back(h);
        h->retain();
    }
    for (int f = 0; f < 60 * 20; ++f) {
        frames(1);
        for (HeroObject* h : heroes)
            ASSERT_LE(h->getPositionY(), rect_.getMaxY());
    }
    int staying = 0;
    for (size_t i = 0; i < heroes.size(); ++i) {
        if (i % 2 == 1) {
            // Heroes that stay never leave their rect.
            EXPECT_NE(heroes[i]->getParent(), nullptr);
            EXPECT_GE(heroes[i]->getPositionX(), rect_.getMinX());
            EXPECT_LE(heroes[i]->getPositionX(), rect_.getMaxX());
            EXPECT_GE(heroes[i]->getPositionY(), rect_.getMinY());
            ++staying;
        }
        heroes[i]->release();
    }
    EXPECT_EQ(staying, 10);
}

TEST_F(HeroObjectTest, ADashAlwaysHeadsUpwardAndEndsInAFade) {
    for (int i = 0; i < 30; ++i) {
        HeroObject* h = hero(rect_, true, Vec2(320, 420));
        h->retain();
        h->run();
        wait(2.0);
        // The dash covers the rect's width plus its height, 620 + 220 = 840 points, within 2 s.
        // The allowed angles, 27 to 153 degrees, lie evenly about straight up, so the hero heads
        // upward whichever one is drawn.
        const Vec2 d = h->getPosition() - Vec2(320, 420);
        const double angle = std::atan2(d.y, d.x) * 180 / std::numbers::pi;
        EXPECT_GE(angle, 27 - 0.01);
        EXPECT_LE(angle, 153 + 0.01);
        EXPECT_NEAR(d.length(), 620 + 220, 0.5);
        wait(1.1);
        EXPECT_EQ(h->getParent(), nullptr) << "fades out after the dash";
        h->release();
    }
}

TEST_F(HeroObjectTest, JumpsInAlongACurveAboveItsStartAndFadesInFast) {
    HeroObject* h = hero(rect_, true, Vec2(320, 420));
    h->appearJumpTo(Vec2(300, 180));
    wait(0.3);
    EXPECT_EQ(h->getOpacity(), 255);
    EXPECT_GT(h->getPositionY(), 420) << "the curve rises first";
    wait(0.7);
    EXPECT_NEAR(h->getPositionX(), 300, 0.5);
    EXPECT_NEAR(h->getPositionY(), 180, 0.5);
}

}  // namespace
