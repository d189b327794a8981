/*
 * Builds and runs a scrolling page of play statistics, two collection grids, recent enemy visits,
 * and share, motif and banner buttons. The page is laid out once, from the bottom up: each block
 * is placed at a running height, which then grows by that block's size and at last becomes the
 * scroll height. Showing the page redraws the visits and the counts, while the frame update
 * touches just the two hero totals. Button presses find their subject through the tag set while
 * building, and open dialogs or photos through the scene context, reporting the choice to
 * analytics.
 */
#include "tabs/StatusLayer.h"

#include <cstdint>
#include <vector>

#include "bridge/Native.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "game/GameManager.h"
#include "tabs/TabContext.h"
#include "toolkit/Format.h"
#include "toolkit/NodeHelpers.h"
#include "toolkit/Sound.h"
#include "toolkit/Texts.h"

using engine::Node;
using engine::Vec2;

namespace {

const Vec2 kMiddle{0.5f, 0.5f};
const Vec2 kBottomLeft{0, 0};
// A visit that was not driven off counts as damaging for this long, even with nothing taken.
constexpr double kFreshVisitSeconds = 50;

engine::Label* whiteLabel(Node* parent, const std::string& text, float size, engine::TextHAlignment align,
                          const Vec2& anchor, const Vec2& pos) {
    engine::Label* label = createLabel(parent, text, size, align, 5, anchor, pos);
    label->setColor(engine::Color3B::white());
    return label;
}

// The bottom-left anchor makes h the bar's lower edge, so callers add the bar's height to h to get
// the start of the next block above it.
engine::Sprite* sectionBar(Node* parent, const char* image, float h) {
    return createSprite(parent, image, 1, kBottomLeft, Vec2(0, h));
}

// Label pointers stay null until initLayer has built the page, so a null label is skipped instead
// of being an error.
void setText(engine::Label* label, const std::string& text) {
    if (label != nullptr)
        label->setString(text);
}

}  // namespace

// Runs only the basic init; the controls appear once initLayer is called. The returned layer is
// autoreleased, so the caller must retain it or add it to a parent to keep it. A failed init frees
// the object here and gives null.
StatusLayer* StatusLayer::create() {
    auto* layer = new StatusLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Serves both collections: the plain function pointers decide picture and tag for each index, and
// the member pointer is the press handler. The position comes from k and the full count, so a
// button that could not be made leaves its cell empty and the others do not move up.
engine::Menu* StatusLayer::buildGrid(int count, float h, bool (*isOpen)(int), std::string (*openImage)(int),
                                     std::string (*lockedImage)(int), int (*makeTag)(int),
                                     void (StatusLayer::*callback)(Node*)) {
    std::vector<engine::MenuItem*> items;
    for (int k = 0; k < count; ++k) {
        engine::MenuItemImage* item = createMenuItemImage(
            isOpen(k) ? openImage(k) : lockedImage(k), [this, callback](Node* s) { (this->*callback)(s); },
            kMiddle, gridCellPosition(k, count, h));
        if (item == nullptr)
            continue;
        item->setTag(makeTag(k));
        items.push_back(item);
    }
    return createMenu(container_, items, 2, kBottomLeft, Vec2(0, 0));
}

// Needs a successful base init first, since the content width is read right after it. The order of
// the blocks is the order on screen from bottom to top, so moving a block here moves it on the
// page, and every block must add its full height to h before the next one is placed.
bool StatusLayer::initLayer(TabContext* scene, const engine::Rect& rect) {
    if (!BaseLayer::initLayer(scene, rect))
        return false;
    GameManager* gm = getGameManager();
    const float tabWidth = getContentSize().width;
    container_ = Node::create();
    float h = 10;

    // Banners to the maker's other apps.
    for (int t = 1; t <= 2; ++t) {
        engine::MenuItemImage* banner = createOneMenu(
            container_, "apply_banner_" + std::to_string(t) + ".png",
            [this](Node* s) { applyButtonCallback(s); }, 2, Vec2(0.5f, 0), Vec2(tabWidth / 2, h));
        if (banner != nullptr) {
            // Banner tags start at 1 and match the number in the image name; applyButtonCallback
            // subtracts 1 to find the link.
            banner->setTag(t);
            h += banner->getContentSize().height;
        }
        h += 10;
    }
    h += sectionBar(container_, "section_bar_apply.png", h)->getContentSize().height;

    // Collections.
    photoMenu_ = buildGrid(PhotoCount, h, &StatusLayer::isPhotoItemOpen, &getStatusPhotoItemName,
                           &getStatusPhotoItemLockedName, &makePhotoTag, &StatusLayer::photoButtonCallback);
    h += gridHeight(PhotoCount);
    h += sectionBar(container_, "section_bar_photo.png", h)->getContentSize().height;
    charaMenu_ = buildGrid(CharaCount, h, &StatusLayer::isCharaItemOpen, &getStatusCharaItemName,
                           &getStatusCharaItemLockedName, &makeCharaTag, &StatusLayer::charaButtonCallback);
    h += gridHeight(CharaCount);
    h += sectionBar(container_, "section_bar_chara.png", h)->getContentSize().height;

    // Sharing the hero count.
    engine::MenuItemImage* share = createMenuItemImage(
        "twitter_button.png", [this](Node* s) { twitterButtonCallback(s); }, kMiddle, Vec2(0, 0));
    // The menu sits 0.7 button heights above h and the button is centred on it, so it covers 0.2
    // to 1.2 heights. Adding 1.2 heights to h therefore ends the block at the button's upper edge,
    // with a gap of 0.2 below.
    const float shareHeight = share != nullptr ? share->getContentSize().height : 0;
    shareMenu_ =
        createMenu(container_, share, nullptr, nullptr, 2, kBottomLeft, Vec2(320, h + 0.7f * shareHeight));
    shareMenu_->alignItemsHorizontallyWithPadding(40);
    h += 1.2f * shareHeight;
    // Dropping the fraction puts the rows on whole coordinates: with h at 812.6 the base is 812,
    // row 1 lies at 841 and row 2 at 870.
    const int base = static_cast<int>(h);

    // Statistics, row 1 at the bottom; the title of row r is entry 9 - r.
    float y = 0;
    for (int r = 1; r <= kStatusRows; ++r) {
        y = static_cast<float>(base + 29 * r);
        const size_t title = static_cast<size_t>(kStatusRows - r);
        engine::Label* titleLabel = whiteLabel(container_, TEXT_STATUS_TITLE[title], 24,
                                               engine::TextHAlignment::LEFT, kBottomLeft, Vec2(20, y));
        // The starting text is the bare unit until updateStatusLabels puts a number before it.
        // Rows 2 to 5 count events and take the other unit. Row 7 is the debut date, which is
        // written here and not touched by updateStatusLabels.
        std::string initial = TEXT_UNIT;
        if (r >= 2 && r <= 5)
            initial = TEXT_COUNT_UNIT;
        else if (r == 7)
            initial = getFullDateString(gm->getHeroDebutDate());
        engine::Label* value =
            whiteLabel(container_, initial, 24, engine::TextHAlignment::RIGHT, Vec2(1, 0), Vec2(620, y));
        // A count near 2^64 would run into the longer titles: it shrinks to stay right of its own.
        value->setShrinkToWidth(620 - 20 - titleLabel->getContentSize().width - 12);
        // kValueRows maps a row number to the label field for it, so its order must agree with the
        // titles and with the units chosen above.
        this->*kValueRows[static_cast<size_t>(r - 1)] = value;
    }
    // 43.5 is one and a half row steps of 29, which leaves room for the text of the top row under
    // the bar.
    statusSectionBar_ = sectionBar(container_, "section_bar_status.png", y + 43.5f);
    h = y + 43.5f + statusSectionBar_->getContentSize().height;

    // The last four enemy visits; hidden until a visit is drawn on them.
    std::vector<engine::MenuItem*> enemyItems;
    for (int t = 0; t < EnemyButtonCount; ++t) {
        engine::MenuItemImage* item = createMenuItemImage(
            getResourceEnemyItemName(1), [this](Node* s) { enemyButtonCallback(s); }, kMiddle, Vec2(0, 0));
        if (item == nullptr)
            continue;
        item->setTag(t);
        enemyItems.push_back(item);
    }
    const float b = enemyItems.empty() ? 0 : enemyItems.front()->getContentSize().height;
    enemyMenu_ = createMenu(container_, enemyItems, 2, kBottomLeft, Vec2(320, h + b));
    // The items get their horizontal places here, so this must run before the loop below reads
    // their positions for the captions.
    enemyMenu_->alignItemsHorizontallyWithPadding(20);
    for (engine::MenuItem* item : enemyItems) {
        // The captions are children of the container, not of the menu, so the menu's position is
        // added to the item's. Each caption hangs from the lower edge of its button by its top
        // anchor.
        const Vec2 at = enemyMenu_->getPosition() + item->getPosition();
        enemyLabels_.at(static_cast<size_t>(item->getTag())) = whiteLabel(
            container_, "", 20, engine::TextHAlignment::CENTER, Vec2(0.5f, 1), Vec2(at.x, at.y - b / 2));
    }
    // The buttons cover 0.5 to 1.5 heights above h; the half below holds the captions and 0.2 is
    // left free above.
    h += 1.7f * b;
    enemyHistorySectionBar_ = sectionBar(container_, "section_bar_enemy_history.png", h);
    h += enemyHistorySectionBar_->getContentSize().height;

    // The game's motif.
    engine::MenuItemImage* motif = createOneMenu(
        container_, "motif_button.png", [this](Node* s) { motifButtonCallback(s); }, 2, Vec2(0.5f, 0),
        Vec2(320, h + 10));
    h += (motif != nullptr ? motif->getContentSize().height : 0) + 20;
    motifSectionBar_ = sectionBar(container_, "section_bar_motif.png", h);
    h += motifSectionBar_->getContentSize().height;

    scrollView_ = addScrollPage(container_, h);
    return true;
}

// Rows count from 1 at the bottom, as in initLayer; a row outside the range gives null.
engine::Label* StatusLayer::getStatusValueLabel(int row) const {
    return row >= 1 && row <= kStatusRows ? this->*kValueRows[static_cast<size_t>(row - 1)] : nullptr;
}

// --- Showing, pausing, per frame ------------------------------------------------------------------

void StatusLayer::setVisible(bool visible) {
    BaseLayer::setVisible(visible);
    // Before initLayer there is no scroll view, so nothing is drawn and no ad is requested; the
    // same holds when hiding.
    if (!visible || scrollView_ == nullptr)
        return;
    showPageTop(scrollView_, false);
    updateViews();
    Native_AdInterstitialShow();
}

void StatusLayer::pauseLayer() {
    setTouchable(false);
}

void StatusLayer::resumeLayer() {
    setTouchable(true);
}

void StatusLayer::setTouchable(bool on) {
    setControlsTouchable(scrollView_, {shareMenu_, enemyMenu_}, on);
}

void StatusLayer::scrollToTop() {
    showPageTop(scrollView_, true);
}

void StatusLayer::update(float) {
    updateStatusLabels(false);
}

// Hides every visit button and caption first and then shows those that have a record, so with two
// visits on record the other two places stay hidden.
void StatusLayer::updateViews() {
    if (enemyMenu_ != nullptr) {
        for (Node* button : enemyMenu_->getChildren())
            button->setVisible(false);
    }
    for (engine::Label* label : enemyLabels_) {
        if (label != nullptr)
            label->setVisible(false);
    }
    // Clearing must come before the icons are drawn: updateEnemyIcon fills in the kinds again, and
    // a place left at none ignores presses.
    shownEnemies_.fill(ENEMY_TYPE_NONE);
    for (int j = 0; j < EnemyButtonCount; ++j)
        updateEnemyIcon(j);
    updateStatusLabels(true);
}

// With all set, every count is rewritten, as happens when the page is shown. Without it only the
// total and the maximum are compared and redrawn, so the other counts keep the values from the
// last showing. The first call always writes both, because shownValid_ is still false.
void StatusLayer::updateStatusLabels(bool all) {
    GameManager* gm = getGameManager();
    const uint64_t total = gm->getTotalHeroNum();
    const uint64_t most = gm->getMaxPossessHeroNum();
    // Runs every frame: a row is formatted again only when its count has changed.
    if (all || !shownValid_ || total != shownTotal_)
        setText(totalHeroLabel_, getCommaStringFromNumber(total) + TEXT_UNIT);
    if (all || !shownValid_ || most != shownMax_)
        setText(maxHeroLabel_, getCommaStringFromNumber(most) + TEXT_UNIT);
    shownTotal_ = total;
    shownMax_ = most;
    shownValid_ = true;
    if (!all)
        return;
    setText(tapProductionLabel_, getCommaStringFromNumber(gm->getTotalHeroNumByTap()) + TEXT_UNIT);
    setText(tapCountLabel_, getCommaStringFromNumber(gm->getTotalTapGeneratorCount()) + TEXT_COUNT_UNIT);
    setText(enemyVisitsLabel_, getCommaStringFromNumber(gm->getTotalEnemyAppearCount()) + TEXT_COUNT_UNIT);
    setText(enemiesDrivenOffLabel_, getCommaStringFromNumber(gm->getTotalKillEnemyCount()) + TEXT_COUNT_UNIT);
    setText(coinsThrownLabel_, getCommaStringFromNumber(gm->getTotalUsedKillerCount()) + TEXT_COUNT_UNIT);
    setText(heroesTakenLabel_, getCommaStringFromNumber(gm->getTotalHeroNumKilledByEnemy()) + TEXT_UNIT);
}

// Takes a history index and finds the button by counting back from the newest. With four records
// index 3 goes to tag 0 and index 0 to tag 3; with two records index 1 goes to tag 0 and index 0
// to tag 1. A missing record or a tag outside the buttons changes nothing.
void StatusLayer::updateEnemyIcon(int index) {
    GameManager* gm = getGameManager();
    const EnemyHistory* record = gm->getEnemyHistory(index);
    if (record == nullptr || enemyMenu_ == nullptr)
        return;
    const int tag = gm->getEnemyHistoryCount() - 1 - index;  // tag 0 is the newest visit
    if (tag < 0 || tag >= EnemyButtonCount)
        return;
    auto* button = dynamic_cast<engine::MenuItemImage*>(enemyMenu_->getChildByTag(tag));
    if (button == nullptr)
        return;
    button->setNormalImage(
        createSprite(nullptr, getResourceEnemyItemName(record->type), 0, kBottomLeft, Vec2(0, 0)));
    button->setVisible(true);
    // Remembered so that a press describes the enemy in the picture even if the history has moved
    // on since.
    shownEnemies_.at(static_cast<size_t>(tag)) = record->type;
    if (engine::Label* label = enemyLabels_.at(static_cast<size_t>(tag))) {
        label->setString(makeEnemyHistoryText(*record));
        label->setVisible(true);
    }
}

// Two lines: the local time of the visit and the loss. For a visit at 1000 that took nothing and
// was not driven off, the loss reads as minus 0 up to 1049 and as no damage from 1050 on. If it
// was driven off, no damage shows at once. Heroes taken are shown whatever the age.
std::string StatusLayer::makeEnemyHistoryText(const EnemyHistory& record) {
    const double now = GameManager::getNowDate();
    const bool fresh = !record.killed && now < static_cast<double>(record.appearDate) + kFreshVisitSeconds;
    const std::string damage =
        fresh || record.killedHeroNum != 0
            ? formatText("-%s%s", getShortCommaStringFromNumber(record.killedHeroNum), TEXT_UNIT)
            : std::string("被害なし");
    // A date that cannot be turned into local time gives dashes in place of the time, and the loss
    // is still shown.
    const std::optional<std::tm> at = getLocalTimeFromDate(record.appearDate);
    if (!at)
        return formatText("--/-- --:--\n%s", damage);
    // tm_mon counts from 0, so January needs the added 1.
    return formatText("%d/%d %02d:%02d\n%s", at->tm_mon + 1, at->tm_mday, at->tm_hour, at->tm_min, damage);
}

std::string StatusLayer::getShareText() {
    return getTextShare(getGameManager()->getTotalHeroNum());
}

// Index 0 is open from the start. Index 1 to STAGE_COUNT reads the entry one lower, so index 3
// looks at entry 2 and is open once that count is above 0. The range check keeps other indices out
// of the array.
bool StatusLayer::isCharaItemOpen(int index) {
    if (index == 0)
        return true;
    if (index < 1 || index > STAGE_COUNT)
        return false;
    return getGameManager()->rareCharaGotCount[static_cast<size_t>(index - 1)] > 0;
}

bool StatusLayer::isPhotoItemOpen(int index) {
    return getGameManager()->isSpecialItemUnlocked(index);
}

// --- Buttons --------------------------------------------------------------------------------------

void StatusLayer::motifButtonCallback(Node*) {
    playEffect("se_ok.mp3");
    if (TabContext* scene = getContext()) {
        // The closing handler captures the scene and not this layer, as closing the dialog needs
        // nothing from the page.
        scene->openWallDialog("dialog_motif_bg.png", ButtonType::OK, [scene](Node*) {
            scene->closeDialog();
            playEffect("se_ok.mp3");
        });
    }
    Native_AnalyticsSelectContent("motif");
}

void StatusLayer::enemyButtonCallback(Node* sender) {
    const int tag = sender->getTag();
    if (tag < 0 || tag >= EnemyButtonCount)
        return;
    // The kind drawn on this button, not whatever record sits at its place by now.
    const EnemyType e = shownEnemies_.at(static_cast<size_t>(tag));
    if (e == ENEMY_TYPE_NONE)
        return;
    playEffect("se_ok.mp3");
    if (TabContext* scene = getContext()) {
        scene->openDialog({.picture = getResourceEnemyStandName(e),
                           .title = getTextEnemyName(e),
                           .message = getTextEnemyDescription(e)},
                          nullptr, nullptr);
    }
    Native_AnalyticsSelectContent("enemy", static_cast<int>(e));
}

void StatusLayer::twitterButtonCallback(Node*) {
    playEffect("se_ok.mp3");
    // The success answer may come after this layer is gone: it captures nothing of it.
    Native_TwitterPost(getShareText(), getShareImageName(0), "",
                       [] { Native_AnalyticsShareTwitter("status"); });
}

void StatusLayer::charaButtonCallback(Node* sender) {
    const int i = getCharaIndexFromTag(sender->getTag());
    playEffect("se_ok.mp3");
    // Asked at the moment of the press and kept, so that the dialog and the analytics name below
    // agree on whether the item was open.
    const bool open = isCharaItemOpen(i);
    if (TabContext* scene = getContext()) {
        if (open) {
            scene->openDialog({.picture = getStatusCharaItemName(i),
                               .title = getTextCharaName(i),
                               .message = getTextCharaDescription(i)},
                              nullptr, nullptr);
        } else {
            scene->openDialog({.picture = getStatusCharaItemLockedName(i),
                               .title = getTextCharaHiddenName(i),
                               .message = getTextCharaHiddenDescription(i)},
                              nullptr, nullptr);
        }
    }
    Native_AnalyticsSelectContent(open ? "chara_open" : "chara_locked", i);
}

// An open photo is shown by the scene itself; a locked one gets a dialog with its locked picture
// and a description, without a title.
void StatusLayer::photoButtonCallback(Node* sender) {
    const int i = getPhotoIndexFromTag(sender->getTag());
    playEffect("se_ok.mp3");
    const bool open = isPhotoItemOpen(i);
    if (TabContext* scene = getContext()) {
        if (open) {
            scene->showPhoto(i);
        } else {
            scene->openDialog(
                {.picture = getStatusPhotoItemLockedName(i), .message = getTextPhotoLockedDescription(i)},
                nullptr, nullptr);
        }
    }
    Native_AnalyticsSelectContent(open ? "photo_open" : "photo_locked", i);
}

void StatusLayer::applyButtonCallback(Node* sender) {
    const int t = sender->getTag();
    // Tags run from 1 to the number of links, so tag 1 opens entry 0. Any other tag returns before
    // the page, the sound and the analytics.
    if (t < 1 || t > static_cast<int>(ApplyBannerLinks.size()))
        return;
    Native_OpenWebPage(ApplyBannerLinks[static_cast<size_t>(t - 1)]);
    playEffect("se_ok.mp3");
    Native_AnalyticsSelectContent("apply_link", std::to_string(t));
}
