#pragma once
// A tappable item of a Menu. The menu selects it while a touch is down on it and activates it
// (calls the callback with the item) when the touch ends on it. A disabled item ignores touches
// but is still drawn. The callback may change the graph freely (remove the item, its menu, or
// replace the scene). Main thread only.

#include <functional>

#include "engine/Node.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Node*)>;

    /// Calls the callback with this item, if enabled and the callback is not empty.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    /// The item's box in its menu's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem() = default;
    bool initWithCallback(Callback callback);

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

/// An item drawn with images: normal, selected (while pressed) and disabled. A missing selected
/// or disabled image falls back to the normal one. Two press-feedback flags, both off unless set:
/// shrink when pressed (the normal image goes to 95% of its scale around its centre while the
/// item is selected) and grey when disabled (without a disabled image the normal image is tinted
/// grey 166,166,166 while disabled, white otherwise).
class MenuItemImage : public MenuItem {
public:
    /// Null when the normal image cannot be loaded; empty selected / disabled names mean none.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback);
    static MenuItemImage* create(const std::string& normal, Callback callback);
    /// An item over nodes already made (normal must not be null; selected and disabled may be).
    static MenuItemImage* createWithNodes(Node* normal, Node* selected, Node* disabled, Callback callback);

    /// Replaces an image (the old one is removed); the item takes the normal image's size.
    void setNormalImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }

    void setShrinkWhenPressed(bool on) { shrinkWhenPressed_ = on; }
    bool isShrinkWhenPressed() const { return shrinkWhenPressed_; }
    void setGreyWhenDisabled(bool on);
    bool isGreyWhenDisabled() const { return greyWhenDisabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemImage() = default;

private:
    bool initWithImages(const std::string& normal, const std::string& selected, const std::string& disabled,
                        Callback callback);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    void replaceImage(Node*& slot, Node* image, int z);
    void updateImagesVisibility();

    Node* normal_ = nullptr;
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
    bool shrinkWhenPressed_ = false;
    bool greyWhenDisabled_ = false;
    bool shrunk_ = false;
    Vec2 savedPosition_;
    float savedScaleX_ = 1, savedScaleY_ = 1;
};

}  // namespace engine
