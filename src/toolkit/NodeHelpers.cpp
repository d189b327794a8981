/*
 * Builds engine nodes for the screens and offers small helpers for geometry, touches and tree
 * walks. Sprites, labels, colour layers and menus all end in place(), which positions and attaches
 * them; image items go through imageItem() and namedItem() instead and are attached only when a
 * menu takes them. The simpler builders call the fuller ones, so a change to createSystemLabel()
 * or to the list form of createMenu() reaches their callers too. For sprites and image items a
 * missing picture leads to an empty sprite instead of null.
 */
#include "toolkit/NodeHelpers.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"

using engine::Vec2;

namespace {

// T keeps the concrete type, so a builder can return its Label or Menu without a cast.
template <class T>
T* place(engine::Node* parent, T* node, int z, const Vec2& anchor, const Vec2& pos) {
    node->setAnchorPoint(anchor);
    node->setPosition(pos);
    // With a null parent z is dropped, so a caller that attaches the node later has to give the
    // z-order again.
    if (parent)
        parent->addChild(node, z);
    return node;
}

// Like createSprite, a missing picture must not take the screen down with a null button: the
// item is built over an empty sprite and keeps its name, callback and place.
engine::MenuItemImage* imageItem(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, const MenuCallback& callback) {
    if (engine::MenuItemImage* item = engine::MenuItemImage::create(normal, selected, disabled, callback))
        return item;
    // The image name is part of the key, so two different missing pictures are each logged while a
    // repeated one is not.
    engine::logOnce("createMenuItemImage:" + normal, "no image file named " + normal + "; empty button");
    return engine::MenuItemImage::createWithNodes(engine::Sprite::create(), nullptr, nullptr, callback);
}

// The normal image's name becomes the item's name, which createMenu() later reads from its first
// item to name itself.
engine::MenuItemImage* namedItem(engine::MenuItemImage* item, const std::string& normal, const Vec2& anchor,
                                 const Vec2& pos) {
    item->setName(normal);
    item->setAnchorPoint(anchor);
    item->setPosition(pos);
    return item;
}

}  // namespace

engine::Sprite* createSprite(engine::Node* parent, const std::string& name, int z, const Vec2& anchor,
                             const Vec2& pos) {
    engine::Sprite* s = nullptr;
    // The file is tried first, so it wins over a sprite frame of the same name.
    if (engine::TextureCache::imageExists(name))
        s = engine::Sprite::create(name);
    // Testing s again also covers a file that exists but from which no sprite could be made.
    if (!s && engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        s = engine::Sprite::createWithSpriteFrameName(name);
    }
    if (!s) {
        engine::logOnce("createSprite:" + name,
                        "no image file or sprite frame named " + name + "; empty sprite");
        s = engine::Sprite::create();
    }
    // Set after all three ways of creating the sprite, so even the empty one can be found by the
    // name asked for.
    s->setName(name);
    return place(parent, s, z, anchor, pos);
}

engine::MenuItemImage* createMenuItemImage(const std::string& normal, const std::string& selected,
                                           const std::string& disabled, const MenuCallback& callback,
                                           const Vec2& anchor, const Vec2& pos) {
    return namedItem(imageItem(normal, selected, disabled, callback), normal, anchor, pos);
}

engine::MenuItemImage* createMenuItemImage(const std::string& normal, const std::string& selected,
                                           const MenuCallback& callback, const Vec2& anchor,
                                           const Vec2& pos) {
    engine::MenuItemImage* item = namedItem(imageItem(normal, selected, "", callback), normal, anchor, pos);
    // Greying stands in for the disabled picture this overload does not take.
    item->setGreyWhenDisabled(true);
    return item;
}

engine::MenuItemImage* createMenuItemImage(const std::string& normal, const MenuCallback& callback,
                                           const Vec2& anchor, const Vec2& pos) {
    engine::MenuItemImage* item = namedItem(imageItem(normal, "", "", callback), normal, anchor, pos);
    // With no selected or disabled picture, shrinking and greying are what shows the item's state.
    item->setShrinkWhenPressed(true);
    item->setGreyWhenDisabled(true);
    return item;
}

engine::Label* createSystemLabel(engine::Node* parent, std::string font, const std::string& text, float size,
                                 engine::TextHAlignment hAlign, int z, const Vec2& anchor, const Vec2& pos) {
#ifdef __ANDROID__
    // A size of 20 becomes 19. createLabel() is scaled as well because it comes through here;
    // createTTFLabel() is not.
    size *= 0.95f;
#endif
    engine::Label* l = engine::Label::createWithSystemFont(text, font, size, engine::Size(), hAlign,
                                                           engine::TextVAlignment::TOP);
    l->setName(text);
    return place(parent, l, z, anchor, pos);
}

engine::Label* createLabel(engine::Node* parent, const std::string& text, float size,
                           engine::TextHAlignment hAlign, int z, const Vec2& anchor, const Vec2& pos) {
    return createSystemLabel(parent, kDefaultSystemFont, text, size, hAlign, z, anchor, pos);
}

engine::Label* createTTFLabel(engine::Node* parent, std::string fontFile, const std::string& text, float size,
                              engine::TextHAlignment hAlign, int z, const Vec2& anchor, const Vec2& pos) {
    engine::Label* l = engine::Label::createWithTTF(text, fontFile, size, engine::Size(), hAlign,
                                                    engine::TextVAlignment::TOP);
    l->setName(text);
    return place(parent, l, z, anchor, pos);
}

engine::LayerColor* createLayerColor(engine::Node* parent, const engine::Color4B& color, int z,
                                     const engine::Size& size, const Vec2& anchor, const Vec2& pos) {
    engine::LayerColor* l = engine::LayerColor::create(color, size.width, size.height);
    // Needed for the anchor given to place() to count: a layer that ignores its anchor point would
    // be positioned without regard to it.
    l->setIgnoreAnchorPointForPosition(false);
    l->setName("layerColor");
    return place(parent, l, z, anchor, pos);
}

engine::Menu* createMenu(engine::Node* parent, engine::MenuItem* item1, engine::MenuItem* item2,
                         engine::MenuItem* item3, int z, const Vec2& anchor, const Vec2& pos) {
    std::vector<engine::MenuItem*> items;
    for (engine::MenuItem* item : {item1, item2, item3}) {
        // Stops at the first null, so (a, null, c) makes a menu of a alone; the list overload
        // would keep both a and c.
        if (!item)
            break;
        items.push_back(item);
    }
    return createMenu(parent, items, z, anchor, pos);
}

engine::Menu* createMenu(engine::Node* parent, const std::vector<engine::MenuItem*>& items, int z,
                         const Vec2& anchor, const Vec2& pos) {
    // Nulls are filtered out before the menu is made, because the name below is read through the
    // first entry.
    std::vector<engine::MenuItem*> present;
    for (engine::MenuItem* item : items) {
        if (item)
            present.push_back(item);
    }
    engine::Menu* m = engine::Menu::createWithArray(present);
    // A first item named "ok.png" gives "menuok.png". The empty check keeps front() from being
    // called on an empty list.
    m->setName("menu" + (present.empty() ? std::string() : present.front()->getName()));
    return place(parent, m, z, anchor, pos);
}

engine::MenuItemImage* createOneMenu(engine::Node* parent, const std::string& normal,
                                     const MenuCallback& callback, int z, const Vec2& anchor,
                                     const Vec2& pos) {
    engine::MenuItemImage* item = createMenuItemImage(normal, callback, anchor, pos);
    // The menu sits at the parent's origin and the item alone carries anchor and pos; moving the
    // menu would shift the button by the same amount.
    createMenu(parent, item, nullptr, nullptr, z, Vec2(0, 0), Vec2(0, 0));
    return item;
}

Vec2 getRectMidPos(const engine::Rect& rect) {
    return {rect.getMidX(), rect.getMidY()};
}

Vec2 convertNodeCenterPosToAnotherNodeSpace(engine::Node* node, engine::Node* other) {
    const engine::Size s = node->getContentSize();
    // A node of 100 by 40 gives the local point (50, 40). Going through world space means the two
    // nodes need not share a parent.
    const Vec2 world = node->convertToWorldSpace(Vec2(s.width * 0.5f, s.height));
    return other->convertToNodeSpace(world);
}

engine::EventListenerTouchOneByOne* createSingleTouchListener(
    engine::Node* node, const TouchBeganCallback& began, const TouchCallback& moved,
    const TouchCallback& ended, const TouchCallback& cancelled, bool swallow, int priority) {
    auto* l = engine::EventListenerTouchOneByOne::create();
    l->onTouchBegan = began;
    l->onTouchMoved = moved;
    l->onTouchEnded = ended;
    l->onTouchCancelled = cancelled;
    l->setSwallowTouches(swallow);
    engine::EventDispatcher* d = engine::Director::getInstance()->getEventDispatcher();
    // Zero selects scene-graph order and so cannot be used as a fixed priority. In the fixed case
    // node is not handed to the dispatcher, so nothing here ties the listener to it.
    if (priority != 0)
        d->addEventListenerWithFixedPriority(l, priority);
    else
        d->addEventListenerWithSceneGraphPriority(l, node);
    return l;
}

void destroySingleTouchListener(engine::EventListener* listener, engine::Node* node) {
    (void)node;  // one dispatcher serves every node
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

bool isTouchInside(engine::Node* node, engine::Touch* touch) {
    if (!node || !touch)
        return false;
    engine::Node* parent = node->getParent();
    // The bounding box is expressed in the parent's space, so the touch is converted to that
    // space, not to the node's own. A node without a parent is tested against the unconverted
    // location.
    const Vec2 p = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return node->getBoundingBox().containsPoint(p);
}

void recursiveCallFunc(engine::Node* node, const std::function<void(engine::Node*)>& fn) {
    if (!node)
        return;
    // Keeps the node alive through the whole call, since fn may remove it from its parent and
    // getChildren() is still needed afterwards.
    engine::RefGuard keep(node);
    fn(node);
    // A copy, so fn can add or remove siblings without invalidating the loops. It is taken after
    // fn(node), so children that fn adds to this node are visited too.
    const std::vector<engine::Node*> children = node->getChildren();
    for (engine::Node* c : children)
        c->retain();
    // All children were retained before this loop starts, so a child that an earlier sibling's
    // call removed is still valid, and is still visited.
    for (engine::Node* c : children)
        recursiveCallFunc(c, fn);
    for (engine::Node* c : children)
        c->release();
}

// Every node reached gets the same z; it is not added to the value a node already has.
void setGlobalZRecursive(engine::Node* node, float z) {
    recursiveCallFunc(node, [z](engine::Node* n) { n->setGlobalZOrder(z); });
}

// Wait and call form one sequence, so stopping the returned action during the wait also cancels
// the call.
engine::Action* delayedExecution(engine::Node* node, float seconds, const std::function<void()>& fn) {
    return node->runAction(
        engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(fn)));
}
