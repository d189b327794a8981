// The home scene's photo viewer: a backdrop over everything with the photo in the middle, a
// button for the enlarged portrait and, for photos 0 to 10, a button that posts the photo.

#include "bridge/Native.h"
#include "engine/EventListener.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "scenes/HomeScene.h"
#include "toolkit/NodeHelpers.h"
#include "toolkit/Sound.h"
#include "toolkit/Texts.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr int kPhotoTag = 100;
// Inclusive: photo 10 still gets the post button, photo 11 does not.
constexpr int kLastSharablePhoto = 10;

}  // namespace

// The photo hangs on the backdrop and the buttons on the photo, so removing the backdrop later
// takes down the whole viewer. photoNode_ doubles as the mark that a viewer is open.
void HomeScene::showPhoto(int index) {
    // One viewer at a time; a second request while one is shown is ignored.
    if (photoNode_ != nullptr)
        return;
    engine::Sprite* backdrop = createSprite(this, "photo_bg.png", 0, Vec2(0, 0), Vec2(0, 0));
    // The global z-orders form a stack: backdrop 5, photo and buttons 6, enlarged portrait 8.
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
    photoEnlargeButton_ = createOneMenu(
        photoNode_, "photo_enlarge_button.png", [this](Node* s) { photoEnlargeButtonCallback(s); }, 1,
        Vec2(0.5f, 0), Vec2(ps.width * 0.5f, 30));
    if (photoEnlargeButton_ != nullptr) {
        // The tag carries the photo's index to the callback, which reads it back from its sender.
        photoEnlargeButton_->setTag(index);
        setGlobalZRecursive(photoEnlargeButton_->getParent(), 6.0f);
    }
    if (index <= kLastSharablePhoto) {
        engine::MenuItemImage* tweet = createOneMenu(
            photoNode_, "twitter_button.png", [this](Node* s) { photoTweetButtonCallback(s); }, 1,
            Vec2(0.5f, 0), Vec2(ps.width - 100, 40));
        if (tweet != nullptr) {
            tweet->setTag(index);
            setGlobalZRecursive(tweet->getParent(), 6.0f);
        }
    }

    if (BaseLayer* layer = getCurrentLayer())
        layer->pauseLayer();
    setEnableFooter(false);
    // Accepts every touch it is offered and decides only at the touch's end. The pointer is kept
    // so that closing can destroy the listener.
    photoListener_ = createSingleTouchListener(
        backdrop, [](engine::Touch*, engine::Event*) { return true; }, nullptr,
        [this](engine::Touch* t, engine::Event*) { photoTouchEnded(t); }, nullptr, true, 0);
    hideAds();
    playEffect("se_ok.mp3");
}

// Closing takes two steps. With the portrait open, a tap anywhere returns to the photo; after
// that, a tap outside the photo closes the viewer, while one on the photo does nothing.
void HomeScene::photoTouchEnded(engine::Touch* touch) {
    if (photoNode_ == nullptr)
        return;
    if (enlargedPhoto_ != nullptr) {
        enlargedPhoto_->removeFromParentAndCleanup(true);
        enlargedPhoto_ = nullptr;
        playEffect("se_dakudaku.mp3");
        photoNode_->setVisible(true);
        if (photoEnlargeButton_ != nullptr)
            photoEnlargeButton_->setVisible(true);
        // Without this return, the tap that closes the portrait could also close the viewer.
        return;
    }
    if (isTouchInside(photoNode_, touch))
        return;

    Node* backdrop = photoNode_->getParent();
    // Done while the backdrop still exists, since the call takes both.
    destroySingleTouchListener(photoListener_, backdrop);
    photoListener_ = nullptr;
    // These nodes go with the backdrop, so the pointers are cleared; a null photoNode_ also lets
    // showPhoto() open the next photo.
    photoNode_ = nullptr;
    photoEnlargeButton_ = nullptr;
    backdrop->removeFromParentAndCleanup(true);
    if (BaseLayer* layer = getCurrentLayer())
        layer->resumeLayer();
    setEnableFooter(true);
    showAds();
}

void HomeScene::photoEnlargeButtonCallback(Node* sender) {
    if (photoNode_ == nullptr || enlargedPhoto_ != nullptr)
        return;
    const int index = sender->getTag();
    // A child of the scene, not of the backdrop, so photoTouchEnded() must remove it separately.
    enlargedPhoto_ = createSprite(this, getPhotoPortraitName(index), 0, Vec2(0.5f, 0.5f), Vec2(320, 568));
    enlargedPhoto_->setGlobalZOrder(8.0f);
    // Hidden, not removed, so that photoTouchEnded() can show it again.
    photoNode_->setVisible(false);
    if (photoEnlargeButton_ != nullptr)
        photoEnlargeButton_->setVisible(false);
    playEffect("se_ok.mp3");
}

void HomeScene::photoTweetButtonCallback(Node* sender) {
    // Takes the index from the button's tag and leaves the viewer open as it is.
    const int index = sender->getTag();
    Native_TwitterPost(getTextPhotoShare(index), getPhotoPortraitName(index), "", {}, {}, {}, {});
    playEffect("se_ok.mp3");
}
