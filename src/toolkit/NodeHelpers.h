#pragma once
// One-call builders for the screens: each creates an engine object, sets its anchor point,
// position and name, and adds it to a parent with a z-order (a null parent returns it
// unattached and ignores the z-order). Also two geometry helpers, the single-touch listener
// helpers, a recursive call and global z-order setter, and delayed execution. Created objects are
// owned by the engine's reference counting and by their parent. Free functions, main thread only,
// no state of their own.
//
// Default names: colour layers "layerColor"; sprites, menu items and labels the image name or
// text they were made with; menus "menu" + the name of their first item.

#include <functional>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/MenuItem.h"
#include "engine/TextStyle.h"

namespace engine {
class Action;
class Label;
class LayerColor;
class Menu;
class Node;
class Sprite;
class Touch;
}  // namespace engine

using MenuCallback = engine::MenuItem::Callback;
using TouchBeganCallback = std::function<bool(engine::Touch*, engine::Event*)>;
using TouchCallback = std::function<void(engine::Touch*, engine::Event*)>;

/// The font of createLabel.
inline constexpr const char* kDefaultSystemFont = "HiraKakuPro-W6";

/// A sprite from the image file `name` if it exists, else from the cached sprite frame of that
/// name. When neither exists (logged once) an empty, zero-size sprite with that name is returned,
/// so a missing picture cannot bring a screen down.
engine::Sprite* createSprite(engine::Node* parent, const std::string& name, int z, const engine::Vec2& anchor,
                             const engine::Vec2& pos);

/// An image menu item with three images, no press feedback. A missing normal image (logged once)
/// gives an empty, zero-size button that keeps its name, callback and place, never null.
engine::MenuItemImage* createMenuItemImage(const std::string& normal, const std::string& selected,
                                           const std::string& disabled, const MenuCallback& callback,
                                           const engine::Vec2& anchor, const engine::Vec2& pos);
/// No disabled image; greys when disabled.
engine::MenuItemImage* createMenuItemImage(const std::string& normal, const std::string& selected,
                                           const MenuCallback& callback, const engine::Vec2& anchor,
                                           const engine::Vec2& pos);
/// Only a normal image; shrinks when pressed and greys when disabled.
engine::MenuItemImage* createMenuItemImage(const std::string& normal, const MenuCallback& callback,
                                           const engine::Vec2& anchor, const engine::Vec2& pos);

/// A label in a system font (on Android at 0.95 of the size); no fixed dimensions, top
/// vertical alignment.
engine::Label* createSystemLabel(engine::Node* parent, std::string font, const std::string& text, float size,
                                 engine::TextHAlignment hAlign, int z, const engine::Vec2& anchor,
                                 const engine::Vec2& pos);
/// createSystemLabel with kDefaultSystemFont.
engine::Label* createLabel(engine::Node* parent, const std::string& text, float size,
                           engine::TextHAlignment hAlign, int z, const engine::Vec2& anchor,
                           const engine::Vec2& pos);
/// A label with a TrueType font file (a resource name), at the given size.
engine::Label* createTTFLabel(engine::Node* parent, std::string fontFile, const std::string& text, float size,
                              engine::TextHAlignment hAlign, int z, const engine::Vec2& anchor,
                              const engine::Vec2& pos);

/// A colour layer that honours its anchor point.
engine::LayerColor* createLayerColor(engine::Node* parent, const engine::Color4B& color, int z,
                                     const engine::Size& size, const engine::Vec2& anchor,
                                     const engine::Vec2& pos);

/// A menu of up to three items; a null item ends the list.
engine::Menu* createMenu(engine::Node* parent, engine::MenuItem* item1, engine::MenuItem* item2,
                         engine::MenuItem* item3, int z, const engine::Vec2& anchor, const engine::Vec2& pos);
/// A menu of every (non-null) item of the list; with no items it is named "menu".
engine::Menu* createMenu(engine::Node* parent, const std::vector<engine::MenuItem*>& items, int z,
                         const engine::Vec2& anchor, const engine::Vec2& pos);
/// A one-image item at `pos` with `anchor`, in a menu at (0, 0) on the parent, so the item's
/// position is in the parent's coordinates. Returns the item (an empty button when its image is
/// missing, as createMenuItemImage).
engine::MenuItemImage* createOneMenu(engine::Node* parent, const std::string& normal,
                                     const MenuCallback& callback, int z, const engine::Vec2& anchor,
                                     const engine::Vec2& pos);

/// The middle of the rectangle.
engine::Vec2 getRectMidPos(const engine::Rect& rect);
/// The middle of the node's top edge, in `other`'s space.
engine::Vec2 convertNodeCenterPosToAnotherNodeSpace(engine::Node* node, engine::Node* other);

/// A single-touch listener with the four handlers (empty ones leave that phase unhandled) and the
/// swallow flag, registered with fixed priority `priority` when it is non-zero, else with the
/// scene-graph priority of `node`.
engine::EventListenerTouchOneByOne* createSingleTouchListener(
    engine::Node* node, const TouchBeganCallback& began, const TouchCallback& moved,
    const TouchCallback& ended, const TouchCallback& cancelled, bool swallow, int priority);
/// Unregisters the listener (either kind). Safe during dispatch and with a null listener.
void destroySingleTouchListener(engine::EventListener* listener, engine::Node* node);
/// Whether the touch, in the node's parent's space, lies inside the node's bounding box.
bool isTouchInside(engine::Node* node, engine::Touch* touch);

/// fn(node), then the same for each child in child order, depth first. The tree may change
/// under fn; each level walks the children it had when it was reached.
void recursiveCallFunc(engine::Node* node, const std::function<void(engine::Node*)>& fn);
void setGlobalZRecursive(engine::Node* node, float z);
/// Runs (wait `seconds`, call fn) on the node and returns that action so the caller can tag it.
/// The call is lost if the node stops its actions or leaves the scene first.
engine::Action* delayedExecution(engine::Node* node, float seconds, const std::function<void()>& fn);
