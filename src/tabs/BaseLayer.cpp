/*
 * Gives the tab layers their shared base: placement in the rectangle they are handed, hooks that
 * do nothing until a tab overrides them, and helpers for scrolling pages and button grids. A page
 * is laid out upward from its lower edge. A tab asks gridHeight how much room its grid takes,
 * places further sections above that, and passes the finished container to addScrollPage once the
 * total height is known.
 */
#include "tabs/BaseLayer.h"

#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "toolkit/DesignSize.h"

bool BaseLayer::initLayer(TabContext* context, const engine::Rect& rect) {
    setContext(context);
    setPosition(rect.origin);
    setContentSize(rect.size);
    return true;
}

void BaseLayer::setContext(TabContext* context) {
    context_ = context;
}

TabContext* BaseLayer::getContext() const {
    return context_;
}

void BaseLayer::drawUpdate() {}

void BaseLayer::pauseLayer() {
    pause();
}

void BaseLayer::resumeLayer() {
    resume();
}

void BaseLayer::setControlsTouchable(engine::ScrollView* scrollView,
                                     std::initializer_list<engine::Menu*> menus, bool on) {
    if (scrollView != nullptr) {
        if (on)
            scrollView->resume();
        else
            scrollView->pause();
        scrollView->setTouchEnabled(on);
    }
    for (engine::Menu* menu : menus) {
        if (menu != nullptr)
            menu->setEnabled(on);
    }
}

engine::ScrollView* BaseLayer::addScrollPage(engine::Node* container, float height) {
    // With the lower left as anchor and origin, the positions given to the container's children
    // are page coordinates as they stand.
    container->setAnchorPoint(engine::Vec2(0, 0));
    container->setPosition(0, 0);
    container->setContentSize(engine::Size(kDesignWidth, height));
    engine::ScrollView* scrollView = engine::ScrollView::create(getContentSize(), container);
    scrollView->setDirection(engine::ScrollView::Direction::VERTICAL);
    scrollView->setAnchorPoint(engine::Vec2(0, 0));
    scrollView->setPosition(0, 0);
    scrollView->setBounceable(true);
    showPageTop(scrollView, false);
    addChild(scrollView, 0);
    return scrollView;
}

void BaseLayer::showPageTop(engine::ScrollView* scrollView, bool animated) {
    // The lowest offset, not ScrollView::scrollToTop: a page shorter than the tab stays at its
    // bottom edge.
    if (scrollView != nullptr)
        scrollView->setContentOffset(scrollView->minContainerOffset(), animated);
}

namespace {
constexpr int kGridColumns = 4;
constexpr int kGridPitch = 140;

int gridRows(int count) {
    // Rounds up, so a row that is only partly filled still counts: 5 buttons give (5 + 3) / 4 = 2
    // rows, and 0 buttons give 0.
    return (count + kGridColumns - 1) / kGridColumns;
}
}  // namespace

engine::Vec2 BaseLayer::gridCellPosition(int index, int count, float bottom) {
    const int row = index / kGridColumns;  // whole rows from the top
    // Rows are counted from the top but y grows upward, so the row is mirrored. Index 5 of 9 with
    // bottom 0 is column 1 of row 1, which gives x = 250 and y = 100 + 140 * (3 - 1 - 1) = 240.
    return {static_cast<float>(110 + kGridPitch * (index % kGridColumns)),
            bottom + static_cast<float>(100 + kGridPitch * (gridRows(count) - 1 - row))};
}

float BaseLayer::gridHeight(int count) {
    return static_cast<float>(kGridPitch * gridRows(count) + 40);
}

void BaseLayer::update(float) {}

bool BaseLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void BaseLayer::onTouchMoved(engine::Touch*, engine::Event*) {}

void BaseLayer::onTouchEnded(engine::Touch*, engine::Event*) {}

void BaseLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}
