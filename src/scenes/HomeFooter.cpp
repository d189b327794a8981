/*
 * Builds the bottom bar once and afterwards only fades its badges. build() puts one menu of image
 * buttons on the bar, then hangs a transparent badge on the home and powerup buttons. It must run
 * first: until then the getters return null and a fade request does nothing.
 */
#include "scenes/HomeFooter.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/Actions.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "game/GameManager.h"
#include "toolkit/NodeHelpers.h"

using engine::Node;
using engine::Vec2;

namespace {

const Vec2 kMiddle{0.5f, 0.5f};

// The badge is a child of the button's normal image, placed at 80% of the item's size: on a 200 x
// 100 item its centre is at (160, 80). Opacity 0 keeps it unseen until the first fade in.
engine::Sprite* badgeOn(engine::MenuItemImage* item, const std::string& image) {
    Node* normal = item->getNormalImage();
    const engine::Size is = item->getContentSize();
    engine::Sprite* badge = createSprite(normal, image, 9, kMiddle, Vec2(is.width * 0.8f, is.height * 0.8f));
    badge->setOpacity(0);
    return badge;
}

}  // namespace

void HomeFooter::build(Node* scene, Callback home, Callback powerup, Callback status) {
    footer_ = createSprite(scene, "footer.png", 7, Vec2(0, 0), Vec2(0, 0));
    const engine::Size fs = footer_->getContentSize();
    // The centres lie in the first three quarters of the bar: at a width of 640 they are 80, 240
    // and 400.
    homeTabItem_ =
        createMenuItemImage("home_tab.png", std::move(home), kMiddle, Vec2(fs.width / 8, fs.height * 0.5f));
    powerupTabItem_ = createMenuItemImage("powerup_tab.png", std::move(powerup), kMiddle,
                                          Vec2(fs.width * 3 / 8, fs.height * 0.5f));
    statusTabItem_ = createMenuItemImage("status_tab.png", std::move(status), kMiddle,
                                         Vec2(fs.width * 5 / 8, fs.height * 0.5f));
    menu_ = createMenu(footer_, std::vector<engine::MenuItem*>{homeTabItem_, powerupTabItem_, statusTabItem_},
                       8, Vec2(0, 0), Vec2(0, 0));
    enemyBadge_ = badgeOn(homeTabItem_, "enemy_badge.png");
    newBadge_ = badgeOn(powerupTabItem_, "new_badge.png");
}

// A request made during the tutorial is dropped, not kept for later.
void HomeFooter::fadeBadge(engine::Sprite* badge, bool in) {
    if (!getGameManager()->hasTutorialEnded() || badge == nullptr)
        return;
    // A fade still running would go on changing the opacity against the new one.
    badge->stopAllActions();
    badge->runAction(in ? static_cast<engine::Action*>(engine::FadeIn::create(1.0f))
                        : static_cast<engine::Action*>(engine::FadeOut::create(1.0f)));
}
