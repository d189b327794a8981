#pragma once
// The home tab: a vertical scroll view whose top is the home field and whose lower part holds the
// ten stage views. On the field the player taps the generator for heroes, watches a crowd whose
// size follows the total number of heroes ever made, taps rare heroes, and drives off the enemy
// when it comes. The field floats the heroes of each tap, the heroes taken by each blow and the
// reward for driving the enemy off as numbers; it plays the all-green animation after a
// successful tap on the enemy, and during a share boost (fever) lays a filter over the field and
// lets heroes run out from the hero appear position.
//
// Ownership: built once by the home scene, which owns it through the scene graph and calls
// update(dt) every frame whether the tab is shown or not. The scroll content, the stage views, the
// heroes and the enemy's sprite are nodes of this layer's subtree; the pointers kept here are
// non-owning. The enemy object keeps itself alive and reports its end through
// enemyObjectWillReleaseCallback, after which the pointer is forgotten.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Geometry.h"
#include "field/EnemyContext.h"
#include "game/EnemyType.h"
#include "tabs/BaseLayer.h"
#include "tabs/HomeFieldTab.h"

namespace engine {
class Menu;
class MenuItemImage;
class Node;
class ScrollView;
class Sprite;
}  // namespace engine

class EnemyObject;
class HeroObject;
class StageLayer;

class HomeLayer : public BaseLayer, public HomeFieldTab, public EnemyContext {
public:
    /// What a new hero is for; decides its chara type and its tag.
    enum class HeroType : int32_t {
        CROWD = 0,   // the standing crowd (tag 1)
        RUNNER = 1,  // a hero running off during fever (tag 2)
        TAPPED = 2,  // the hero of a generator tap, maybe a rare one (tag 2)
    };
    /// Heroes that stand in the crowd and may be attacked.
    static constexpr int kStandingTag = 1;
    static constexpr int kPassingTag = 2;
    /// The enemy's chosen victim until the blow lands.
    static constexpr int kTargetTag = 3;
    static constexpr int kMaxCrowd = 200;

    static HomeLayer* create();

    bool initLayer(TabContext* scene, const engine::Rect& rect) override;
    void drawUpdate() override;
    void drawUpdateBg();
    void drawUpdateGenerator();
    void update(float dt) override;
    void pauseLayer() override;
    void resumeLayer() override;
    bool isPausingLayer() const override { return pausing_; }
    /// Shown: jumps to the top and shows the ad icon and an interstitial; hidden: hides the icon.
    void setVisible(bool visible) override;

    // --- HomeFieldTab ---
    void scrollToTop() override;
    void appearEnemy(EnemyType type) override;
    void disappearEnemy() override;
    void enemyTryAttack() override;
    void startFeverEffects() override;
    void endFeverEffects() override;
    bool hasAllGreenFinished() const override { return allGreenFinished_; }

    // --- Heroes ---
    /// The crowd's target size for a total hero count.
    static int getMaxHeroNumInBg(uint64_t totalHeroNum);
    int getMaxHeroNumInBg() const;
    int getCurrentStandingHeroNumInBg() const;
    static engine::Vec2 getHeroAppearPos() { return {320, 420}; }
    static engine::Rect getHeroRect() { return {10, 5, 620, 220}; }
    static engine::Rect getEnemyRect() { return {60, 5, 520, 200}; }
    HeroObject* createHero(HeroType type);
    HeroObject* appearHero(HeroType type);
    void initHeros();
    void updateHeros(float dt);

    // --- Buttons ---
    void generatorButtonCallback(engine::Node* sender);
    /// A tap on a rare hero's button (its tag is the chara type); ignored while the field is paused.
    void rareCharaButtonCallback(engine::Node* sender);

    // --- Calls from the enemy ---
    void enemyAttackdCallback() override;
    void enemyKillCallback() override;
    void enemyObjectWillReleaseCallback(EnemyObject* enemy) override;

    // --- Floating numbers and effects ---
    void showTapAddHeroNumLabel(uint64_t n, bool emphasised);
    void showKilledHeroNumLabel(uint64_t n);
    void showEnemyKillBonusHeroNumLabel(uint64_t n);
    void showAllGreenEffects(uint64_t bonus);

    // --- Read access for the scene, tests and tools ---
    engine::ScrollView* getScrollView() const { return scrollView_; }
    engine::Node* getContainer() const { return container_; }
    engine::Sprite* getHomeBackground() const { return homeBg_; }
    engine::Menu* getGeneratorMenu() const { return generatorMenu_; }
    engine::MenuItemImage* getGeneratorButton() const { return generatorButton_; }
    engine::Node* getHeroNode() const { return heroNode_; }
    EnemyObject* getEnemy() const { return enemy_; }
    StageLayer* getStageLayer(int index) const;
    engine::Sprite* getFeverFilter() const { return feverFilter_; }
    bool isFeverOn() const { return feverOn_; }
    engine::Sprite* getAllGreenSprite() const { return allGreenSprite_; }

protected:
    HomeLayer() = default;
    /// Ends the enemy still on the field, whose self-reference would outlive the field.
    ~HomeLayer() override;

private:
    /// Pauses or resumes the scroll view, the generator menu and every stage view's menus.
    void setTouchable(bool on);
    engine::Node* floatingLabelParent() const;
    /// The middle of the enemy's sprite in the home background's points; the enemy must be there.
    engine::Vec2 enemyCentreOnBackground() const;

    engine::ScrollView* scrollView_ = nullptr;
    engine::Node* container_ = nullptr;
    engine::Sprite* homeBg_ = nullptr;
    engine::Menu* generatorMenu_ = nullptr;
    engine::MenuItemImage* generatorButton_ = nullptr;
    engine::Node* heroNode_ = nullptr;
    EnemyObject* enemy_ = nullptr;
    std::array<StageLayer*, 10> stageLayers_{};
    engine::Sprite* feverFilter_ = nullptr;
    bool feverOn_ = false;
    float feverTimer_ = 0;
    engine::Sprite* allGreenSprite_ = nullptr;
    bool allGreenFinished_ = false;
    bool pausing_ = false;

    std::vector<engine::Node*> snapshot_;  // reused by updateHeros: no allocation per frame
};
