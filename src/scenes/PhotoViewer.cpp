/*
 * Shows a photo above the home scene and takes over its input until the photo is closed. show()
 * builds the backdrop, photo and buttons, then pauses the current tab and disables the footer;
 * touchEnded() undoes this in two stages, the enlarged portrait first and the viewer second. The
 * photo pointer doubles as the sign that a viewer is open, and the buttons carry the photo's index
 * in their tags.
 */
#include "scenes/PhotoViewer.h"

#include "bridge/Native.h"
#include "engine/EventListener.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "scenes/HomeScene.h"
#include "tabs/BaseLayer.h"
#include "toolkit/NodeHelpers.h"
#include "toolkit/Sound.h"
#include "toolkit/Texts.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr int kPhotoTag = 100;
constexpr int kLastSharablePhoto = 10;

}  // namespace

void PhotoViewer::show(int index) {
    // One viewer at a time; a second request while one is shown is ignored.
    if (photoNode_ != nullptr)
        return;
    engine::Sprite* backdrop = createSprite(&scene_, "photo_bg.png", 0, Vec2(0, 0), Vec2(0, 0));
    // The global z-orders stack the viewer: backdrop 5, photo and buttons 6, enlarged portrait 8.
    backdrop->setGlobalZOrder(5.0f);
    const engine::Size bs = backdrop->getContentSize();

    photoNode_ = createSprite(backdrop, getPhotoImageName(index), 0, Vec2(0.5f, 0.5f),
                              Vec2(bs.width * 0.5f, bs.height * 0.5f));
    photoNode_->setScale(1.0f);
    photoNode_->setTag(kPhotoTag);
    setGlobalZRecursive(photoNode_, 6.0f);
    const engine::Size ps = photoNode_->getContentSize();

    // The buttons take the photo's global z-order with their images, or the backdrop would hide
    // them.
    enlargeButton_ = createOneMenu(
        photoNode_, "photo_enlarge_button.png", [this](Node* s) { enlargeButtonPressed(s); }, 1,
        Vec2(0.5f, 0), Vec2(ps.width * 0.5f, 30));
    if (enlargeButton_ != nullptr) {
        // The handlers receive just the pressed button, so its tag tells them which photo is
        // meant.
        enlargeButton_->setTag(index);
        setGlobalZRecursive(enlargeButton_->getParent(), 6.0f);
    }
    if (index <= kLastSharablePhoto) {
        engine::MenuItemImage* tweet = createOneMenu(
            photoNode_, "twitter_button.png", [](Node* s) { tweetButtonPressed(s); }, 1, Vec2(0.5f, 0),
            Vec2(ps.width - 100, 40));
        if (tweet != nullptr) {
            tweet->setTag(index);
            setGlobalZRecursive(tweet->getParent(), 6.0f);
        }
    }

    if (BaseLayer* layer = scene_.getCurrentLayer())
        layer->pauseLayer();
    scene_.setEnableFooter(false);
    listener_ = createSingleTouchListener(
        backdrop, [](engine::Touch*, engine::Event*) { return true; }, nullptr,
        [this](engine::Touch* t, engine::Event*) { touchEnded(t); }, nullptr, true, 0);
    scene_.hideAds();
    playEffect("se_ok.mp3");
}

void PhotoViewer::touchEnded(engine::Touch* touch) {
    if (photoNode_ == nullptr)
        return;
    // Checked before the position of the tap, so with the portrait up a tap anywhere returns to
    // the photo, and a further tap beside the photo is needed to close the viewer.
    if (enlargedPhoto_ != nullptr) {
        enlargedPhoto_->removeFromParentAndCleanup(true);
        enlargedPhoto_ = nullptr;
        playEffect("se_dakudaku.mp3");
        photoNode_->setVisible(true);
        if (enlargeButton_ != nullptr)
            enlargeButton_->setVisible(true);
        return;
    }
    if (isTouchInside(photoNode_, touch))
        return;

    // The backdrop is reached through the photo, so it must be fetched before photoNode_ is
    // cleared. Its listener goes first, while the node it was made on still exists.
    Node* backdrop = photoNode_->getParent();
    destroySingleTouchListener(listener_, backdrop);
    listener_ = nullptr;
    photoNode_ = nullptr;
    enlargeButton_ = nullptr;
    // Takes the photo and its buttons along as descendants, which is why their pointers were
    // cleared above.
    backdrop->removeFromParentAndCleanup(true);
    if (BaseLayer* layer = scene_.getCurrentLayer())
        layer->resumeLayer();
    scene_.setEnableFooter(true);
    scene_.showAds();
}

void PhotoViewer::enlargeButtonPressed(Node* sender) {
    if (photoNode_ == nullptr || enlargedPhoto_ != nullptr)
        return;
    const int index = sender->getTag();
    // A child of the scene, not of the backdrop, so removing the backdrop would not remove it;
    // touchEnded takes it down by itself.
    enlargedPhoto_ = createSprite(&scene_, getPhotoPortraitName(index), 0, Vec2(0.5f, 0.5f), Vec2(320, 568));
    enlargedPhoto_->setGlobalZOrder(8.0f);
    photoNode_->setVisible(false);
    if (enlargeButton_ != nullptr)
        enlargeButton_->setVisible(false);
    playEffect("se_ok.mp3");
}

void PhotoViewer::tweetButtonPressed(Node* sender) {
    const int index = sender->getTag();
    // The post carries the portrait's file name, not that of the picture shown in the viewer.
    Native_TwitterPost(getTextPhotoShare(index), getPhotoPortraitName(index), "", {}, {}, {}, {});
    playEffect("se_ok.mp3");
}
