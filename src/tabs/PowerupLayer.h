#pragma once
// The powerup tab, the shop of the game: a vertically scrolling page with, from the top, the
// special items (the video-ad boost and, when the remote switch "eal" is on, the recommended
// apps), the killers (coins thrown at enemies) and a grid of 40 item buttons: the five generators,
// the five cases and the thirty powerup items of the ten stages. Every purchase goes through the
// host's dialog: it shows the price, and its buy button buys through toolkit/Purchase.h (check,
// buy, save, report) and plays the outcome.
//
// Ownership: built once by the home scene, which owns it through the scene graph and keeps it
// for the scene's lifetime; the node pointers below are non-owning. Closures handed to the host
// (the video ad) hold only a weak handle to the layer, so an answer that arrives after the layer
// is gone does nothing.
//
// Main thread only; the home scene drives it every frame (update) whether it is shown or not.

#include <cstdint>
#include <memory>
#include <string>

#include "tabs/BaseLayer.h"
#include "tabs/DialogLayer.h"
#include "tabs/PowerupTab.h"
#include "toolkit/PurchaseItem.h"

namespace engine {
class Label;
class Menu;
class MenuItemImage;
class ScrollView;
class Sprite;
}  // namespace engine

class PowerupLayer : public BaseLayer, public PowerupTab {
public:
    /// Node names of the covers on an item button's normal image.
    static constexpr const char* SoldImageNodeName = "SoldImage";
    static constexpr const char* LockedImageNodeName = "LockedImage";
    static constexpr const char* UnknownImageNodeName = "UnknownImage";
    /// Tag of the new-item badge on an item button's normal image.
    static constexpr int NewBadgeTag = 101;
    /// Opened by the recommend button when the remote "applylink" answers nothing.
    static constexpr const char* DefaultApplyLink = "https://ulmora.jp/";

    /// The states of a powerup item button (getPowerupItemState).
    enum ItemState : int { UNKNOWN = 0, BUYABLE = 1, SOLD = 2, LOCKED = 3 };

    static PowerupLayer* create();
    ~PowerupLayer() override;

    bool initLayer(TabContext* scene, const engine::Rect& rect) override;
    /// The ad label, then the killer labels.
    void drawUpdate() override;
    void pauseLayer() override;
    void resumeLayer() override;
    /// Per frame: updateViews.
    void update(float dt) override;
    /// Showing re-evaluates the powerup items, scrolls to the top, hides the tab button's badge and
    /// asks for an interstitial; hiding only hides.
    void setVisible(bool visible) override;

    // --- PowerupTab ---
    void setNewBadgeWithGenerator(int generator) override;
    void setNewBadgeWithPowerupItem(int stage, int item) override;
    void scrollToTop() override;

    void updateViews();
    /// The boost countdown while a boost runs, else the invitation to watch.
    void updateAdLabel();
    /// "x" + killers held, and the most that fit.
    void updateKillerViews();
    /// A fresh normal image (no covers, no badge) and enabled.
    void setGeneratorButtonBuyable(engine::MenuItemImage* button);
    void setGeneratorButtonSold(engine::MenuItemImage* button);
    void setCaseButtonBuyable(engine::MenuItemImage* button);
    void setCaseButtonSold(engine::MenuItemImage* button);
    /// Covers and enabled state from the item's stage and phase (its tag).
    void setPowerupItemButtonState(engine::MenuItemImage* button);
    static int getPowerupItemState(int stage, int phase);
    /// The item menu's child with that tag, or null.
    engine::MenuItemImage* getMenuItem(int tag) const;

    // --- Buttons ---
    void generatorButtonCallback(engine::Node* sender);
    void caseButtonCallback(engine::Node* sender);
    void powerupItemButtonCallback(engine::Node* sender);
    void killerButtonCallback(engine::Node* sender);
    void adButtonCallback(engine::Node* sender);
    void recommendButtonCallback(engine::Node* sender);

    // --- Dialog buttons ---
    void generatorBuyCallback(engine::Node* sender);
    void caseBuyCallback(engine::Node* sender);
    void powerupItemBuyCallback(engine::Node* sender);
    void killerBuyCallback(engine::Node* sender);
    void adWatchedCallback(engine::Node* sender);

    // --- Read access for tests ---
    engine::ScrollView* getScrollView() const { return scrollView_; }
    engine::Node* getContainer() const { return container_; }
    engine::Menu* getItemMenu() const { return itemMenu_; }
    engine::Menu* getKillerMenu() const { return killerMenu_; }
    engine::Label* getKillerCountLabel() const { return killerCountLabel_; }
    engine::Label* getKillerMaxLabel() const { return killerMaxLabel_; }
    engine::Menu* getAdMenu() const { return adMenu_; }
    engine::Label* getAdLabel() const { return adLabel_; }
    engine::Menu* getRecommendMenu() const { return recommendMenu_; }
    engine::Label* getRecommendLabel() const { return recommendLabel_; }
    engine::Sprite* getPowerupSectionBar() const { return powerupSectionBar_; }
    engine::Sprite* getKillerSectionBar() const { return killerSectionBar_; }
    engine::Sprite* getSpecialSectionBar() const { return specialSectionBar_; }

protected:
    PowerupLayer() = default;

private:
    engine::MenuItemImage* createItemButton(const std::string& image,
                                            void (PowerupLayer::*callback)(engine::Node*), int tag);
    /// se_ok, the dialog of an item button, then its badge goes.
    void openItemDialog(engine::Node* button, const std::string& picture, const std::string& title,
                        uint64_t price, const std::string& message, ButtonType buttonType,
                        void (PowerupLayer::*buy)(engine::Node*));
    /// The killer dialog with the present holding and price; in place when `refresh`.
    void showKillerDialog(bool refresh);
    /// Pauses or resumes the scroll view and the item, killer and ad menus.
    void setTouchable(bool on);
    /// The sound of the outcome, and on a refusal the dialog's shortage animation; whether it
    /// was bought.
    bool playOutcome(PurchaseOutcome outcome);
    void videoAdFailed();

    // The fields of the powerup tab.
    int selectedGenerator_ = 0;
    int selectedCase_ = 0;
    int selectedStage_ = 0;
    int selectedPhase_ = 0;
    engine::ScrollView* scrollView_ = nullptr;
    engine::Node* container_ = nullptr;
    engine::Menu* itemMenu_ = nullptr;
    engine::Sprite* powerupSectionBar_ = nullptr;
    engine::Menu* killerMenu_ = nullptr;
    engine::Label* killerCountLabel_ = nullptr;
    engine::Label* killerMaxLabel_ = nullptr;
    engine::Sprite* killerSectionBar_ = nullptr;
    engine::Menu* adMenu_ = nullptr;
    engine::Label* adLabel_ = nullptr;
    engine::Menu* recommendMenu_ = nullptr;
    engine::Label* recommendLabel_ = nullptr;
    engine::Sprite* specialSectionBar_ = nullptr;

    // What the ad label shows now: seconds left of the boost, -1 for the invitation, -2 unknown.
    int shownAdRest_ = -2;
    // Pending host answers hold a weak reference to it; it dies with the layer.
    std::shared_ptr<PowerupLayer*> self_ = std::make_shared<PowerupLayer*>(this);
};
