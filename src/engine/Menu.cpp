/*
 * Turns one touch at a time into a selection and, at its end, an activation. The listener's
 * callbacks all go through setSelected(), which keeps the retained item and its pressed look in
 * step. Hit tests use the children's draw order, so what is seen on top is what gets the touch.
 */
#include "engine/Menu.h"

#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"

namespace engine {

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    if (m->initWithArray(items)) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init())
        return false;
    for (MenuItem* item : items) {
        if (item)
            addChild(item, item->getLocalZOrder());
    }
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The lambdas hold a bare pointer to the menu; Node's destructor removes the listeners
    // registered for it.
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onEnded(t); };
    listener_->onTouchCancelled = [this](Touch*, Event*) { onCancelled(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

Menu::~Menu() {
    if (selectedItem_)
        selectedItem_->release();
}

MenuItem* Menu::itemForTouch(const Vec2& worldPoint) {
    const Vec2 p = convertToNodeSpace(worldPoint);
    const std::vector<Node*>& kids = getSortedChildren();
    // Walks backwards because later siblings are drawn over earlier ones.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(p))
            return item;
    }
    return nullptr;
}

void Menu::setSelected(MenuItem* item) {
    if (item == selectedItem_)
        return;
    MenuItem* old = selectedItem_;
    // The field changes and the new item is retained before the old one hears of it, so its
    // unselected() already sees the new selection.
    selectedItem_ = item;
    if (item)
        item->retain();
    if (old) {
        old->unselected();
        old->release();
    }
    if (item)
        item->selected();
}

bool Menu::onBegan(Touch* touch) {
    // A second touch is refused while an item is selected.
    if (!enabled_ || !isShown() || selectedItem_)
        return false;
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item)
        return false;
    setSelected(item);
    return true;
}

void Menu::onMoved(Touch* touch) {
    setSelected(enabled_ ? itemForTouch(touch->getLocation()) : nullptr);
}

void Menu::onEnded(Touch* touch) {
    MenuItem* item = selectedItem_;
    if (!item)
        return;
    // setSelected(nullptr) gives up the menu's reference, yet the item is still needed below.
    RefGuard keep(item);
    // Released elsewhere (without a move in between) is no tap.
    const bool onItem = itemForTouch(touch->getLocation()) == item;
    setSelected(nullptr);
    // Comes last because the callback may remove the menu; no member is used after it.
    if (enabled_ && onItem && item->getParent() == this)
        item->activate();
}

void Menu::onCancelled() {
    setSelected(nullptr);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Starting at -padding cancels the one gap too many. Widths 100 and 50 with padding 10 give
    // 160, so x starts at -80 and the centres land at -30 and 55. This relies on the centred
    // anchor that items get at init.
    float width = -padding;
    for (Node* c : getChildren())
        width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (Node* c : getChildren()) {
        const float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace engine
