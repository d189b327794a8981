#pragma once
// The photo viewer over the home scene: a backdrop over everything with the photo in the middle,
// a button for the enlarged portrait and, for photos 0 to 10, a button that posts the photo. A
// tap beside the photo closes it (or the enlarged portrait, when one is shown). While it is
// shown the current tab is paused, the footer disabled and the banner ad hidden.
//
// It is no node of its own: its backdrop is a child of the home scene. Ownership: made by the
// home scene, which outlives it. Main thread only.

namespace engine {
class EventListenerTouchOneByOne;
class MenuItemImage;
class Node;
class Sprite;
class Touch;
}  // namespace engine

class HomeScene;

class PhotoViewer {
public:
    explicit PhotoViewer(HomeScene& scene) : scene_(scene) {}

    /// Shows photo i (0..11); a second request while one is shown is ignored.
    void show(int index);
    /// Shows the enlarged portrait of the button's photo (its tag).
    void enlargeButtonPressed(engine::Node* sender);
    /// Posts the button's photo (its tag).
    static void tweetButtonPressed(engine::Node* sender);
    bool isShowing() const { return photoNode_ != nullptr; }
    engine::Sprite* getPhotoNode() const { return photoNode_; }
    engine::Sprite* getEnlargedPhoto() const { return enlargedPhoto_; }

private:
    void touchEnded(engine::Touch* touch);

    HomeScene& scene_;
    engine::EventListenerTouchOneByOne* listener_ = nullptr;
    engine::Sprite* photoNode_ = nullptr;
    engine::Sprite* enlargedPhoto_ = nullptr;
    engine::MenuItemImage* enlargeButton_ = nullptr;
};
