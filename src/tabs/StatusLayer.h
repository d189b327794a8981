#pragma once
// The status tab: a vertically scrolling page of what the player has achieved and collected.
// From the top: the motif button, the last four enemy visits, nine rows of statistics, the button
// that shares the hero count, the character collection (the hero and the ten rare heroes), the
// photo collection and two banners to the maker's other apps. Every picture opens a dialog (an
// open photo opens the home scene's photo viewer). The tab only reads the game state.
//
// Ownership: the home scene builds a new status layer each time the tab is chosen and removes it
// when another tab is chosen; the scene graph owns it and its nodes, the pointers below are
// non-owning. Nothing handed to the host refers to the layer (a share answer may arrive after the
// layer is gone). Each enemy-history button keeps the kind of the visit it was drawn with, so a
// visit recorded while the tab is shown cannot make a button open another visit than its icon.
//
// Main thread only; the home scene calls update(dt) every frame.

#include <array>
#include <string>

#include "game/EnemyHistory.h"
#include "tabs/BaseLayer.h"
#include "tabs/StatusTab.h"

namespace engine {
class Label;
class Menu;
class ScrollView;
class Sprite;
}  // namespace engine

class StatusLayer : public BaseLayer, public StatusTab {
public:
    /// Store pages of the maker's other apps, opened by banner 1 and banner 2.
    static constexpr std::array<const char*, 2> ApplyBannerLinks = {
        "https://ulmora.jp/apps/1",
        "https://ulmora.jp/apps/2",
    };
    static constexpr int CharaCount = 11;
    static constexpr int PhotoCount = 12;
    static constexpr int EnemyButtonCount = 4;

    static StatusLayer* create();

    bool initLayer(TabContext* scene, const engine::Rect& rect) override;
    void pauseLayer() override;
    void resumeLayer() override;
    /// Per frame: the two rows that follow the game (total and most heroes).
    void update(float dt) override;
    /// Showing scrolls to the top, redraws the visits and every row and asks for an interstitial;
    /// hiding only hides.
    void setVisible(bool visible) override;

    // --- StatusTab ---
    void scrollToTop() override;

    void updateViews();
    /// The total and most-heroes rows; with `all` also rows 1 to 6 (the date row never changes).
    void updateStatusLabels(bool all);
    /// Shows visit record j (0 = oldest) on its button; nothing when there is no such record.
    void updateEnemyIcon(int index);
    /// "3/7 09:05\n被害なし" or, with damage, "-" + the short count + the unit on the second line.
    static std::string makeEnemyHistoryText(const EnemyHistory& record);
    static std::string getShareText();
    static bool isCharaItemOpen(int index);
    static bool isPhotoItemOpen(int index);

    // --- Buttons ---
    void motifButtonCallback(engine::Node* sender);
    void enemyButtonCallback(engine::Node* sender);
    void twitterButtonCallback(engine::Node* sender);
    void charaButtonCallback(engine::Node* sender);
    void photoButtonCallback(engine::Node* sender);
    void applyButtonCallback(engine::Node* sender);

    // --- Read access for tests ---
    engine::ScrollView* getScrollView() const { return scrollView_; }
    engine::Node* getContainer() const { return container_; }
    engine::Menu* getCharaMenu() const { return charaMenu_; }
    engine::Menu* getPhotoMenu() const { return photoMenu_; }
    engine::Menu* getShareMenu() const { return shareMenu_; }
    engine::Menu* getEnemyMenu() const { return enemyMenu_; }
    engine::Label* getEnemyLabel(int k) const { return enemyLabels_.at(static_cast<size_t>(k)); }
    /// The value label of statistics row r (1..9, from the bottom); null outside.
    engine::Label* getStatusValueLabel(int row) const;
    engine::Sprite* getStatusSectionBar() const { return statusSectionBar_; }
    engine::Sprite* getEnemyHistorySectionBar() const { return enemyHistorySectionBar_; }
    engine::Sprite* getMotifSectionBar() const { return motifSectionBar_; }

protected:
    StatusLayer() = default;

private:
    /// Pauses or resumes the scroll view and the share and enemy menus.
    void setTouchable(bool on);
    engine::Menu* buildGrid(int count, float h, bool (*isOpen)(int), std::string (*openImage)(int),
                            std::string (*lockedImage)(int), int (*makeTag)(int),
                            void (StatusLayer::*callback)(engine::Node*));

    static constexpr int kStatusRows = 9;

    // The fields of the status tab.
    engine::ScrollView* scrollView_ = nullptr;
    engine::Node* container_ = nullptr;
    engine::Menu* charaMenu_ = nullptr;
    engine::Menu* shareMenu_ = nullptr;
    engine::Label* totalHeroLabel_ = nullptr;
    engine::Label* maxHeroLabel_ = nullptr;
    engine::Label* firstHeroDateLabel_ = nullptr;
    engine::Label* tapProductionLabel_ = nullptr;
    engine::Label* tapCountLabel_ = nullptr;
    engine::Label* enemyVisitsLabel_ = nullptr;
    engine::Label* enemiesDrivenOffLabel_ = nullptr;
    engine::Label* coinsThrownLabel_ = nullptr;
    engine::Label* heroesTakenLabel_ = nullptr;
    // The value label of each statistics row, row 1 first.
    static constexpr std::array<engine::Label * StatusLayer::*, kStatusRows> kValueRows = {
        &StatusLayer::heroesTakenLabel_,      &StatusLayer::coinsThrownLabel_,
        &StatusLayer::enemiesDrivenOffLabel_, &StatusLayer::enemyVisitsLabel_,
        &StatusLayer::tapCountLabel_,         &StatusLayer::tapProductionLabel_,
        &StatusLayer::firstHeroDateLabel_,    &StatusLayer::maxHeroLabel_,
        &StatusLayer::totalHeroLabel_};
    engine::Sprite* statusSectionBar_ = nullptr;
    engine::Menu* enemyMenu_ = nullptr;
    std::array<engine::Label*, EnemyButtonCount> enemyLabels_{};
    engine::Sprite* enemyHistorySectionBar_ = nullptr;
    engine::Sprite* motifSectionBar_ = nullptr;

    engine::Menu* photoMenu_ = nullptr;
    // The kind of the visit each enemy button shows (by tag); none while the button is hidden.
    std::array<EnemyType, EnemyButtonCount> shownEnemies_{ENEMY_TYPE_NONE, ENEMY_TYPE_NONE, ENEMY_TYPE_NONE,
                                                          ENEMY_TYPE_NONE};
    // What the per-frame rows show now, so an unchanged count is not formatted again.
    bool shownValid_ = false;
    uint64_t shownTotal_ = 0;
    uint64_t shownMax_ = 0;
};
