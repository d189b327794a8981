#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/ScrollView.h"

using namespace engine;

namespace {

class Scrolling : public enginetest::EngineTest {
protected:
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
    EXPECT_EQ(sv->getContentOffset(), Vec2(0, 400));
}

}  // namespace
