#pragma once
// One of the ten stage strips below the home field. A locked stage shows a cover; its button opens
// the stage dialog, where the player buys stage items. The first item opens the stage with an
// animation; every item puts one picture onto the stage's ground and lets two more heroes live
// there (up to 50). The strip shows the stage's level and production speed. The purchase that
// unlocks the stage's photo shows a one-time photo button, and after the opening the player is
// invited to share for a hero bonus.
//
// The view builds its unlocked nodes (hero node, item pictures, heroes, labels) once: at building
// for a stage that is open, else at the end of the open animation. Everything that touches those
// nodes asks whether they exist, not whether the game counts the stage as open: the game says so
// a second before the animation has built them.
//
// Ownership: built by the home field and owned by its scroll content; every pointer kept here is
// non-owning. The home scene (the context) outlives it.
//
// Main thread only.

#include <cstdint>

#include "engine/Geometry.h"
#include "tabs/BaseLayer.h"

namespace engine {
class Label;
class Menu;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine

class HeroObject;

class StageLayer : public BaseLayer {
public:
    static constexpr int kHeroTag = 1;
    static constexpr int kMaxHeroes = 50;
    static constexpr int kIconRows = 6;

    static StageLayer* create();

    /// Builds the view of stage `index` (0..9) in `rect` (the home field passes (0, y, 640, 196)).
    bool initStageLayer(TabContext* scene, const engine::Rect& rect, int index);
    bool isUnlocked() const;
    bool isPhotoUnlocked() const;
    /// Builds the open look: hero node, item pictures, heroes (fading in when animated), labels.
    void initViewUnlockedStage(bool animate);
    void drawUpdate() override;
    void update(float dt) override;
    void pauseLayer() override;
    void resumeLayer() override;

    // --- Item pictures ---
    /// Place and scale of the i-th item picture; false when the six rows are full.
    bool getIconPos(int i, engine::Vec2& position, float& scale) const;
    bool addIcon();
    void initIcons();

    // --- Heroes ---
    HeroObject* createHero();
    HeroObject* appearHero(bool animate);
    void initHeros(bool animate);
    void updateHeros(float dt);
    int getMaxHeroNumInBg() const;
    int getCurrentHeroNumInBg() const;
    void updateZOrder();

    // --- Dialogs and buttons ---
    void dialogButtonCallback(engine::Node* sender);
    void openOrUpdateDialog(bool open);
    void itemBuyCallback(engine::Node* sender);
    void openStageAnimation();
    void openStageDialog();
    void snsSharedCallback(engine::Node* sender);
    engine::MenuItemImage* createPhotoButton();
    void photoButtonCallback(engine::Node* sender);

    // --- Read access for the field and tests ---
    int getStageIndex() const { return stageIndex_; }
    int getIconCount() const { return iconCount_; }
    engine::Sprite* getBackground() const { return background_; }
    engine::Sprite* getCover() const { return cover_; }
    engine::Sprite* getBorder() const { return border_; }
    engine::Node* getHeroNode() const { return heroNode_; }
    engine::Label* getLevelLabel() const { return levelLabel_; }
    engine::Label* getSpeedLabel() const { return speedLabel_; }
    engine::Menu* getDialogButtonMenu() const { return dialogButtonMenu_; }
    engine::Menu* getPhotoButtonMenu() const { return photoButtonMenu_; }
    const engine::Rect& getHeroRect() const { return heroRect_; }
    bool isOpening() const { return opening_; }

protected:
    StageLayer() = default;

private:
    void finishOpenAnimation();

    int stageIndex_ = 0;
    int iconCount_ = 0;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* cover_ = nullptr;
    engine::Sprite* border_ = nullptr;
    engine::Node* heroNode_ = nullptr;
    engine::Label* levelLabel_ = nullptr;
    engine::Label* speedLabel_ = nullptr;
    engine::Menu* dialogButtonMenu_ = nullptr;
    engine::Menu* photoButtonMenu_ = nullptr;
    engine::Rect heroRect_;

    bool opening_ = false;             // the open animation runs
    bool shareRewardPending_ = false;  // one reward per share invitation
};
