/*
 * Checks how actions change a node over frames of a sixtieth of a second. A table pairs action
 * factories with a property reader and the values expected at given frames, and one loop runs each
 * case on a new node in the fixture's scene. The remaining tests cover what the table can't
 * express: callbacks and instant actions within a frame, pausing, leaving the scene, starting an
 * action from inside another, and stopping by tag. Time moves only through the fixture's frames
 * call, so the expected values follow from frame counts and not from the real clock.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

class ActionTiming : public enginetest::EngineTest {};

// What one property reads after a number of frames of 1/60 s.
struct Sample {
    // Counted from the moment the action is started, not from the previous sample. Samples must be
    // listed in ascending order, because the loop steps forward by the difference.
    int frame;
    float value;
};

// The factory delays creating the action until its node is in the scene. The reader is a plain
// function pointer because the loop compares it with opacity and red to choose the tolerance,
// which a std::function wouldn't allow.
struct TimingCase {
    const char* what;
    std::function<Action*()> make;
    float (*read)(Node*);
    std::vector<Sample> samples;
};

float posX(Node* n) {
    return n->getPositionX();
}
float posY(Node* n) {
    return n->getPositionY();
}
float scaleX(Node* n) {
    return n->getScaleX();
}
float opacity(Node* n) {
    return n->getOpacity();
}
float rotation(Node* n) {
    return n->getRotation();
}
float red(Node* n) {
    return n->getColor().r;
}

// The one-line cases start from a new node's defaults. Opacity falls from 255 to 127.5 halfway
// through a fade out, and to 155 halfway to 55. A scale going from 1 to 3 passes 2. A rotation to
// 270 degrees is the same direction as -90, so it passes -45 at half time.
TEST_F(ActionTiming, EachKindReachesItsStatesAtTheExpectedFrames) {
    const std::vector<TimingCase> cases = {
        {"MoveTo 1 s",
         [] {
             // Sixty units in sixty frames make the position equal to the frame number; the sample
             // at frame 90 shows that it then stays at the end.
             return MoveTo::create(1, {60, 0});
         },
         posX,
         {{0, 0}, {1, 1}, {30, 30}, {59, 59}, {60, 60}, {90, 60}}},
        {"MoveBy 0.5 s",
         [] {
             // Half a second is 30 frames, so frame 15 is halfway at -15, and frame 31 must not
             // overshoot.
             return MoveBy::create(0.5f, {0, -30});
         },
         posY,
         {{15, -15}, {30, -30}, {31, -30}}},
        {"FadeOut 1 s from opaque",
         [] { return FadeOut::create(1); },
         opacity,
         {{0, 255}, {30, 128}, {60, 0}}},
        {"FadeTo 0.5 s", [] { return FadeTo::create(0.5f, 55); }, opacity, {{15, 155}, {30, 55}}},
        {"ScaleTo 0.25 s", [] { return ScaleTo::create(0.25f, 1.2f); }, scaleX, {{0, 1}, {15, 1.2f}}},
        {"ScaleBy 1 s", [] { return ScaleBy::create(1, 3); }, scaleX, {{30, 2}, {60, 3}}},
        {"RotateBy -45 deg in 0.8 s",
         [] { return RotateBy::create(0.8f, -45); },
         rotation,
         {{24, -22.5f}, {48, -45}}},
        {"RotateTo takes the short way",
         [] { return RotateTo::create(1, 270); },
         rotation,
         {{30, -45}, {60, -90}}},
        {"TintTo red channel", [] { return TintTo::create(0.2f, 0, 0, 0); }, red, {{6, 128}, {12, 0}}},
        {"DelayTime then move",
         [] {
             // The first 30 frames only wait. Frame 45 is halfway through the move, so x is 15.
             return Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.5f, {30, 0}));
         },
         posX,
         {{30, 0}, {45, 15}, {60, 30}}},
        {"Sequence of moves",
         [] {
             // The first move ends at x 30 in frame 30, then the second goes back one unit a
             // frame: six frames later x is 24. The closing nullptr covers the terminated argument
             // form, which the case above leaves out.
             return Sequence::create(MoveBy::create(0.5f, {30, 0}), MoveBy::create(0.25f, {-15, 0}), nullptr);
         },
         posX,
         {{15, 15}, {30, 30}, {36, 24}, {45, 15}, {50, 15}}},
        {"Spawn lasts as long as its longest part",
         [] {
             // The fade is over at frame 30, yet the move has to go on to frame 60.
             return Spawn::create(MoveBy::create(1, {60, 0}), FadeOut::create(0.5f));
         },
         posX,
         {{30, 30}, {60, 60}}},
        {"Repeat 3 times",
         [] {
             // One round is 12 frames out and 12 back. Frame 30 is therefore six frames into the
             // second round, and frame 72 ends the third at the starting point.
             return Repeat::create(
                 Sequence::create(MoveBy::create(0.2f, {12, 0}), MoveBy::create(0.2f, {-12, 0})), 3);
         },
         posX,
         {{6, 6}, {12, 12}, {24, 0}, {30, 6}, {72, 0}}},
        {"RepeatForever carries leftover time",
         [] {
             // One round lasts 30 frames, so frame 600 is the end of the twentieth. Dropping the
             // leftover at each restart would let the phase drift, and the late sample would miss
             // 1.0.
             return RepeatForever::create(
                 Sequence::create(ScaleTo::create(0.25f, 1.2f), ScaleTo::create(0.25f, 1.0f)));
         },
         scaleX,
         {{15, 1.2f}, {30, 1.0f}, {45, 1.2f}, {600, 1.0f}}},
        {"EaseIn starts slowly",
         [] {
             // With rate 2 progress is squared: half the time gives 0.25 of the way, which is 25.
             return EaseIn::create(MoveBy::create(1, {100, 0}), 2);
         },
         posX,
         {{30, 25}, {60, 100}}},
        {"EaseOut ends slowly",
         [] {
             // With rate 2 progress is the square root: a quarter of the time gives 0.5 of the
             // way, which is 50.
             return EaseOut::create(MoveBy::create(1, {100, 0}), 2);
         },
         posX,
         {{15, 50}, {60, 100}}},
        {"BezierBy reaches its end",
         [] {
             // The end point comes first, then the two control points. At half time y is (3 * 100
             // + 3 * 100) / 8 = 75, and it returns to 0 at the end.
             return BezierBy::create(1, {{90, 0}, {30, 100}, {60, 100}});
         },
         posY,
         {{30, 75}, {60, 0}}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(c.make());
        int at = 0;
        for (const Sample& s : c.samples) {
            // Steps only the frames between two samples; a first sample at frame 0 reads the node
            // before any step.
            frames(s.frame - at);
            at = s.frame;
            // Opacity and colour round to whole bytes.
            const float tolerance = (c.read == opacity || c.read == red) ? 1.0f : 1e-3f;
            EXPECT_NEAR(c.read(n), s.value, tolerance) << "at frame " << s.frame;
        }
        // Takes the node out so that an action still running, such as the endless repeat, doesn't
        // go on during the next case.
        n->removeFromParent();
    }
}

// Guards against rounding: if sixty steps of 1/60 summed to slightly under one second, the
// callback would slip into frame 61. The callback must run in the same frame that completes the
// move.
TEST_F(ActionTiming, AnActionOfOneSecondIsDoneInTheSixtiethFrame) {
    Node* n = Node::create();
    scene->addChild(n);
    bool called = false;
    n->runAction(Sequence::create(MoveTo::create(1, {10, 0}), CallFunc::create([&] { called = true; })));
    frames(59);
    EXPECT_FALSE(called);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_TRUE(called);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, BezierToFollowsTheCubicThroughAbsolutePoints) {
    Node* n = Node::create();
    n->setPosition(0, 0);
    scene->addChild(n);
    n->runAction(BezierTo::create(1, {{30, 0}, {10, 100}, {20, 100}}));
    frames(30);
    // t = 0.5: (P0 + 3 C1 + 3 C2 + P3) / 8
    EXPECT_NEAR(n->getPositionX(), (0 + 30 + 60 + 30) / 8.0f, 1e-3);
    EXPECT_NEAR(n->getPositionY(), (0 + 300 + 300 + 0) / 8.0f, 1e-3);
}

TEST_F(ActionTiming, InstantActionsInASequenceActInOrderInTheirFrame) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<std::string> log;
    n->runAction(
        Sequence::create(CallFunc::create([&] { log.push_back("a"); }), Hide::create(),
                         CallFunc::create([&] { log.push_back(n->isVisible() ? "shown" : "hidden"); }),
                         DelayTime::create(0.1f), Show::create(), Place::create({5, 6})));
    frames(1);
    // The second callback logs what it sees, so "hidden" proves that Hide had already acted when
    // it ran.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "hidden"}));
    EXPECT_FALSE(n->isVisible());
    // The delay is six frames long and seven have now passed, so Show and Place have both had
    // their turn.
    frames(6);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Vec2(5, 6));
}

TEST_F(ActionTiming, ActionsWaitWhileTheNodeIsPausedOrOutsideTheScene) {
    Node* n = Node::create();
    // No parent owns the node during the first ten frames, so the test holds a reference of its
    // own and gives it back at the end.
    n->retain();
    n->runAction(MoveBy::create(1, {60, 0}));
    frames(10);
    EXPECT_EQ(n->getPositionX(), 0);  // not in the scene yet
    scene->addChild(n);
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
    n->pause();
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
    n->resume();
    // Thirty frames have passed since the node joined the scene, but the ten paused ones don't
    // count and aren't made up: x is 20, not 30.
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 20, 1e-3);
    n->release();
}

TEST_F(ActionTiming, ActionsStopWhenTheNodeLeavesTheSceneWithCleanup) {
    Node* n = Node::create();
    n->retain();
    scene->addChild(n);
    bool called = false;
    n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { called = true; })));
    frames(10);
    n->removeFromParent();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    // Adding the node back shows that the action was dropped and not merely paused. The 60 frames
    // that follow are twice its delay, so a surviving action would have called back.
    scene->addChild(n);
    frames(60);
    EXPECT_FALSE(called);
    n->release();
}

TEST_F(ActionTiming, AnActionAddedDuringAFrameStartsInTheNextOne) {
    Node* n = Node::create();
    scene->addChild(n);
    // The callback adds an action while the actions are being stepped. The new move must not
    // advance in that same frame, so x is still 0 after it and 1 after the next.
    n->runAction(CallFunc::create([n] { n->runAction(MoveBy::create(1, {60, 0})); }));
    frames(1);
    EXPECT_EQ(n->getPositionX(), 0);
    frames(1);
    EXPECT_NEAR(n->getPositionX(), 1, 1e-3);
}

TEST_F(ActionTiming, StoppingByTagStopsOnlyThatAction) {
    Node* n = Node::create();
    scene->addChild(n);
    Action* move = n->runAction(MoveBy::create(1, {60, 0}));
    move->setTag(7);
    n->runAction(FadeOut::create(1));
    EXPECT_EQ(n->getActionByTag(7), move);
    // Stopped before the first frame, so the position must be exactly 0, while the falling opacity
    // shows that the untagged fade still runs.
    n->stopActionByTag(7);
    frames(30);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_LT(n->getOpacity(), 255);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
}

TEST_F(ActionTiming, PausedDirectorFreezesActionsButCountsFrames) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1, {60, 0}));
    director()->pause();
    frames(30);
    EXPECT_EQ(n->getPositionX(), 0);
    // The 30 paused frames are not caught up later: 30 frames after resuming x is 30, not 60.
    director()->resume();
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
}

}  // namespace
