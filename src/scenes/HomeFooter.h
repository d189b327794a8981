#pragma once
// The home scene's footer: "footer.png" along the bottom edge with the three tab buttons in one
// menu, and the two badges on them (an enemy on the field, a new item in the powerup tab), which
// fade in and out over a second once the tutorial has ended.
//
// It is no node of its own: the footer sprite is a child of the scene it is built on, and the
// pointers here are non-owning. Main thread only.

#include <functional>

namespace engine {
class Menu;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine

class HomeFooter {
public:
    using Callback = std::function<void(engine::Node*)>;

    /// Adds the footer to `scene` (z-order 7) with the home, powerup and status buttons.
    void build(engine::Node* scene, Callback home, Callback powerup, Callback status);
    /// Only once the tutorial has ended: the badge fades in or out over 1 s.
    void fadeEnemyBadge(bool in) { fadeBadge(enemyBadge_, in); }
    void fadeNewBadge(bool in) { fadeBadge(newBadge_, in); }

    engine::Sprite* getFooter() const { return footer_; }
    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItemImage* getHomeTabItem() const { return homeTabItem_; }
    engine::MenuItemImage* getPowerupTabItem() const { return powerupTabItem_; }
    engine::MenuItemImage* getStatusTabItem() const { return statusTabItem_; }
    engine::Sprite* getEnemyBadge() const { return enemyBadge_; }
    engine::Sprite* getNewBadge() const { return newBadge_; }

private:
    static void fadeBadge(engine::Sprite* badge, bool in);

    engine::Sprite* footer_ = nullptr;
    engine::MenuItemImage* homeTabItem_ = nullptr;
    engine::MenuItemImage* powerupTabItem_ = nullptr;
    engine::MenuItemImage* statusTabItem_ = nullptr;
    engine::Menu* menu_ = nullptr;
    engine::Sprite* enemyBadge_ = nullptr;
    engine::Sprite* newBadge_ = nullptr;
};
