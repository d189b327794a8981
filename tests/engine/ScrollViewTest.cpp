/*
 * Checks how far and by what a ScrollView moves its content: direct offsets, a jump or glide to
 * the top, finger drags, the wheel and the scrolling keys. Most tests use a view 700 high over a
 * page 2000 high. The offset is the container's position measured upwards from the view's lower
 * edge, so the top of the page shows at 700 - 2000 = -1300 and the bottom at 0. Drags, wheel and
 * keys are sent through the director, and the test then reads the offset back.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/ScrollView.h"

#include <functional>
#include <vector>

using namespace engine;

namespace {

class Scrolling : public enginetest::EngineTest {
protected:
    // The view is left at its default position and takes up y 0..700 of the scene. It stays there
    // after the call; a test that needs it gone must remove it.
    ScrollView* make(float contentHeight) {
        ScrollView* sv = ScrollView::create({640, 700});
        sv->getContainer()->setContentSize({640, contentHeight});
        scene->addChild(sv);
        return sv;
    }
};

TEST_F(Scrolling, OffsetsStayBetweenTheTopAndTheBottomOfThePage) {
    ScrollView* sv = make(2000);
    EXPECT_EQ(sv->minContainerOffset(), Vec2(0, -1300));
    EXPECT_EQ(sv->maxContainerOffset(), Vec2(0, 0));
    // Offsets out of range are clamped, not refused: -5000 becomes -1300, and 300 becomes 0.
    sv->setContentOffset({0, -5000});
    EXPECT_EQ(sv->getContentOffset(), Vec2(0, -1300));
    sv->setContentOffset({50, 300});
    EXPECT_EQ(sv->getContentOffset(), Vec2(0, 0));  // vertical: x never moves
}

TEST_F(Scrolling, ScrollToTopJumpsOrGlides) {
    ScrollView* sv = make(2000);
    sv->scrollToTop(false);
    EXPECT_EQ(sv->getContentOffset(), Vec2(0, -1300));
    sv->scrollToBottom(false);
    sv->scrollToTop(true);
    // The glide has not begun to move anything until a frame runs.
    EXPECT_EQ(sv->getContentOffset(), Vec2(0, 0));
    frames(4);
    const float mid = sv->getContentOffset().y;
    EXPECT_LT(mid, 0);
    EXPECT_GT(mid, -1300);
    frames(6);  // 0.15 s in all
    EXPECT_NEAR(sv->getContentOffset().y, -1300, 1e-3);
}

TEST_F(Scrolling, DraggingMovesTheContentWithTheFinger) {
    ScrollView* sv = make(2000);
    sv->scrollToTop(false);
    director()->touchBegan({100, 100});
    director()->touchMoved({100, 300});
    EXPECT_TRUE(sv->isDragging());
    // The finger went up 200, so -1300 + 200. The next move would go 4900 further and stops at 0.
    EXPECT_EQ(sv->getContentOffset(), Vec2(0, -1100));
    director()->touchMoved({100, 5000});
    EXPECT_EQ(sv->getContentOffset(), Vec2(0, 0));
    director()->touchEnded({100, 5000});
    EXPECT_FALSE(sv->isDragging());
}

TEST_F(Scrolling, PausedOrTouchDisabledItDoesNotScroll) {
    ScrollView* sv = make(2000);
    sv->scrollToTop(false);
    sv->setTouchEnabled(false);
    director()->touchBegan({100, 100});
    director()->touchMoved({100, 300});
    director()->touchEnded({100, 300});
    // Touch is switched on again so that the second drag is stopped by the pause alone.
    sv->setTouchEnabled(true);
    sv->pause();
    director()->touchBegan({100, 100});
    director()->touchMoved({100, 300});
    director()->touchEnded({100, 300});
    EXPECT_EQ(sv->getContentOffset(), Vec2(0, -1300));
}

TEST_F(Scrolling, ShortContentSitsAtTheTop) {
    ScrollView* sv = make(300);
    sv->scrollToTop(false);
    // A page shorter than the view gets a positive offset, 700 - 300 = 400, which lifts its top
    // edge to the top of the view.
    EXPECT_EQ(sv->getContentOffset(), Vec2(0, 400));
}

}  // namespace

namespace {

// The desktop's wheel and scrolling keys move a page as the same drag would, on the scroll view
// under the pointer, else the one that is shown; never one that is paused, hidden or off.
class WheelAndKeys : public Scrolling {};

TEST_F(WheelAndKeys, TheWheelAndKeysScrollAsADragWould) {
    struct Case {
        const char* what;
        std::function<void()> act;
        float want;  // offset from the top of the page (-1300)
    };
    const Vec2 inside{320, 350};
    // One notch is 96 points and an arrow key 48, and every result is kept within 0..1300 from the
    // top.
    const std::vector<Case> cases = {
        {"wheel towards the player goes down the page", [&] { director()->scrollWheel(inside, -1); }, 96},
        {"two notches go twice as far", [&] { director()->scrollWheel(inside, -2); }, 192},
        {"a fraction of a notch (touchpads)", [&] { director()->scrollWheel(inside, -0.5f); }, 48},
        {"wheel away at the top stays at the top", [&] { director()->scrollWheel(inside, 3); }, 0},
        {"down arrow", [&] { director()->scrollKey(ScrollKey::LINE_DOWN, inside); }, 48},
        {"page down: a view less a line", [&] { director()->scrollKey(ScrollKey::PAGE_DOWN, inside); }, 660},
        {"end", [&] { director()->scrollKey(ScrollKey::END, inside); }, 1300},
        {"page down twice (stops at the end) then up once",
         [&] {
             director()->scrollKey(ScrollKey::PAGE_DOWN, inside);
             // 660 + 660 would be 1320, so this one stops at 1300; the step up then starts from
             // there and ends at 640.
             director()->scrollKey(ScrollKey::PAGE_DOWN, inside);
             director()->scrollKey(ScrollKey::PAGE_UP, inside);
         },
         1300 - 660},
        {"end then home",
         [&] {
             director()->scrollKey(ScrollKey::END, inside);
             director()->scrollKey(ScrollKey::HOME, inside);
         },
         0},
        {"end then up arrow",
         [&] {
             director()->scrollKey(ScrollKey::END, inside);
             director()->scrollKey(ScrollKey::LINE_UP, inside);
         },
         1300 - 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollView* sv = make(2000);
        sv->scrollToTop(false);
        c.act();
        EXPECT_FLOAT_EQ(sv->getContentOffset().y, -1300 + c.want);
        // A page left in the scene would lie under the pointer together with the next case's page.
        sv->removeFromParent();
    }
    // One notch is where a finger dragging the page up by 96 points leaves it.
    ScrollView* sv = make(2000);
    sv->scrollToTop(false);
    director()->touchBegan({100, 100});
    director()->touchMoved({100, 196});
    director()->touchEnded({100, 196});
    EXPECT_FLOAT_EQ(sv->getContentOffset().y, -1300 + 96);
}

TEST_F(WheelAndKeys, ThePageUnderThePointerScrollsElseTheOneShown) {
    ScrollView* lower = make(2000);  // 0..700
    ScrollView* upper = make(2000);
    upper->setPosition(0, 700);  // 700..1400, over the top of the screen
    lower->scrollToTop(false);
    upper->scrollToTop(false);
    director()->scrollWheel({320, 100}, -1);
    EXPECT_FLOAT_EQ(lower->getContentOffset().y, -1300 + 96);
    EXPECT_FLOAT_EQ(upper->getContentOffset().y, -1300);
    director()->scrollWheel({320, 900}, -1);
    EXPECT_FLOAT_EQ(upper->getContentOffset().y, -1300 + 96);
    // Keys with the pointer outside both: the topmost one that can scroll.
    upper->setVisible(false);
    // With the upper page hidden, the lower one gets the key: 48 on top of the 96 from the wheel.
    director()->scrollKey(ScrollKey::LINE_DOWN, {-50, -50});
    EXPECT_FLOAT_EQ(lower->getContentOffset().y, -1300 + 96 + 48);
    EXPECT_FLOAT_EQ(upper->getContentOffset().y, -1300 + 96);
}

TEST_F(WheelAndKeys, PausedHiddenOrUntouchablePagesDoNotScroll) {
    struct Case {
        const char* what;
        // Gets the page and the tab above it, so that a case can switch off either.
        std::function<void(ScrollView*, Node*)> off;
    };
    const std::vector<Case> cases = {
        {"the page paused", [](ScrollView* sv, Node*) { sv->pause(); }},
        {"its tab paused (a dialog is open)", [](ScrollView*, Node* tab) { tab->pause(); }},
        {"its tab hidden", [](ScrollView*, Node* tab) { tab->setVisible(false); }},
        {"touch off", [](ScrollView* sv, Node*) { sv->setTouchEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* tab = Node::create();
        scene->addChild(tab);
        ScrollView* sv = ScrollView::create({640, 700});
        sv->getContainer()->setContentSize({640, 2000});
        tab->addChild(sv);
        sv->scrollToTop(false);
        // Done after the jump to the top, so the page stands at -1300 with 1300 to go, and a wheel
        // turn or END that got through would show.
        c.off(sv, tab);
        director()->scrollWheel({320, 350}, -1);
        director()->scrollKey(ScrollKey::END, {320, 350});
        EXPECT_FLOAT_EQ(sv->getContentOffset().y, -1300);
        tab->removeFromParent();
    }
}

}  // namespace
