/*
 * Holds an item's enabled and selected state and its callback, and shows that state through up to
 * three child images. Changes of state or image end in updateImagesVisibility(), which leaves one
 * image visible. The shrink and grey effects act on the normal image itself, so its original
 * position and scale are kept for the release.
 */
#include "engine/MenuItem.h"

#include "engine/Sprite.h"

namespace engine {

namespace {
// The images can share one z because only one of them is visible at a time.
constexpr int kNormalZ = 0;
constexpr int kSelectedZ = 0;
constexpr int kDisabledZ = 0;
}  // namespace

bool MenuItem::initWithCallback(Callback callback) {
    // The item's position is its centre, which Menu's alignment counts on.
    setAnchorPoint({0.5f, 0.5f});
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_)
        return;
    // The callback may remove the item from its menu; this keeps it alive until the call returns.
    RefGuard keep(this);
    Callback fn = callback_;  // the callback may replace or drop itself
    fn(this);
}

void MenuItem::selected() {
    selected_ = true;
}
void MenuItem::unselected() {
    selected_ = false;
}
void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    auto* m = new MenuItemImage();
    if (m->initWithImages(normal, selected, disabled, std::move(callback))) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

MenuItemImage* MenuItemImage::create(const std::string& normal, Callback callback) {
    return create(normal, "", "", std::move(callback));
}

MenuItemImage* MenuItemImage::createWithNodes(Node* normal, Node* selected, Node* disabled,
                                              Callback callback) {
    if (normal == nullptr)
        return nullptr;
    auto* m = new MenuItemImage();
    if (!m->initWithCallback(std::move(callback))) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    // The normal image goes first because it sets the item's size.
    m->setNormalImage(normal);
    if (selected != nullptr)
        m->setSelectedImage(selected);
    if (disabled != nullptr)
        m->setDisabledImage(disabled);
    return m;
}

bool MenuItemImage::initWithImages(const std::string& normal, const std::string& selected,
                                   const std::string& disabled, Callback callback) {
    if (!initWithCallback(std::move(callback)))
        return false;
    Sprite* n = Sprite::create(normal);
    if (!n)
        return false;
    setNormalImage(n);
    if (!selected.empty())
        setSelectedImage(Sprite::create(selected));
    if (!disabled.empty())
        setDisabledImage(Sprite::create(disabled));
    return true;
}

// Takes the slot by reference so that the field and the child list change together. The old image
// is removed with cleanup, and the new one is placed with its lower-left corner on the item's
// origin, so it covers the item's box.
void MenuItemImage::replaceImage(Node*& slot, Node* image, int z) {
    if (slot == image)
        return;
    if (slot)
        removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image, z);
    }
}

void MenuItemImage::setNormalImage(Node* image) {
    // The saved position and scale belong to the outgoing image; clearing the flag keeps
    // unselected() from applying them to the new one.
    shrunk_ = false;
    replaceImage(normal_, image, kNormalZ);
    if (normal_)
        setContentSize(normal_->getContentSize());
    setEnabled(isEnabled());  // tints the new image as the state asks
}

void MenuItemImage::setSelectedImage(Node* image) {
    replaceImage(selected_, image, kSelectedZ);
    updateImagesVisibility();
}

void MenuItemImage::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, kDisabledZ);
    updateImagesVisibility();
}

void MenuItemImage::setGreyWhenDisabled(bool on) {
    greyWhenDisabled_ = on;
    setEnabled(isEnabled());
}

// Disabled takes precedence over selected, and the normal image stands in for a missing one.
void MenuItemImage::updateImagesVisibility() {
    Node* shown = normal_;
    if (!isEnabled() && disabled_)
        shown = disabled_;
    else if (isEnabled() && isSelected() && selected_)
        shown = selected_;
    for (Node* img : {normal_, selected_, disabled_}) {
        if (img)
            img->setVisible(img == shown);
    }
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateImagesVisibility();
    // Without the shrunk_ check, a repeated call would save the already reduced scale as the
    // original.
    if (shrinkWhenPressed_ && normal_ && !shrunk_) {
        // Scaled about its anchor, so move it by the shrink's share of the gap to the centre.
        savedPosition_ = normal_->getPosition();
        savedScaleX_ = normal_->getScaleX();
        savedScaleY_ = normal_->getScaleY();
        const Size s = normal_->getContentSize();
        const Vec2 a = normal_->getAnchorPoint();
        // For a 200 wide image at scale 1 with anchor 0, the width becomes 190 and the shift is
        // 200 * 0.05 * 0.5 = 5, so it spans 5 to 195 and stays centred on 100.
        normal_->setScale(savedScaleX_ * 0.95f, savedScaleY_ * 0.95f);
        normal_->setPosition(savedPosition_ +
                             Vec2(s.width * 0.05f * (0.5f - a.x), s.height * 0.05f * (0.5f - a.y)));
        shrunk_ = true;
    }
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    // Restores the saved values rather than dividing by 0.95, so repeated presses cause no drift.
    if (shrunk_ && normal_) {
        normal_->setScale(savedScaleX_, savedScaleY_);
        normal_->setPosition(savedPosition_);
    }
    shrunk_ = false;
    updateImagesVisibility();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // With a disabled image present, that image shows the state and the tint is left alone.
    if (greyWhenDisabled_ && normal_ && !disabled_) {
        normal_->setColor(enabled ? Color3B::white() : Color3B::gray());
    }
    updateImagesVisibility();
}

}  // namespace engine
