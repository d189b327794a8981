/*
 * Runs one stage's view: a locked cover, or item pictures and walking heroes under a level and
 * speed line. The game manager holds the counts, and this layer only mirrors them: icons are added
 * at a purchase, while heroes are topped up by the frame update. Buying the first item pauses the
 * tab, plays the opening animation on the cover and only then builds the unlocked view, which
 * exists once and is recognised by its hero node being set. Later purchases refresh the labels and
 * the dialog in place. Opening a stage may also offer a share invitation that pays once.
 */
#include "field/StageLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "bridge/Native.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/LayerGradient.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "field/HeroObject.h"
#include "game/GameManager.h"
#include "persistence/SaveManager.h"
#include "tabs/TabContext.h"
#include "toolkit/DesignSize.h"
#include "toolkit/Format.h"
#include "toolkit/NodeHelpers.h"
#include "toolkit/Purchase.h"
#include "toolkit/Sound.h"
#include "toolkit/Texts.h"

using engine::Node;
using engine::Vec2;

namespace {

const char* const kFont = "fonts/yasashisa_gothic_bold_font.ttf";
// The stage's name is painted centred at the top of its picture and is at most about 216 points
// wide: the speed shrinks to stay right of it.
constexpr float kStageSpeedTextWidth = 200;
// Loaded by openStageAnimation and unloaded by finishOpenAnimation, so both must name the same
// sheet.
const char* const kOpenSheet = "stage_open.plist";

std::string number(int n) {
    return std::to_string(n);
}

}  // namespace

// Two-step construction: the layer returned here has no children of this class until
// initStageLayer succeeds. It is autoreleased, so the caller must add it to a parent or retain it
// before the pool drains.
StageLayer* StageLayer::create() {
    auto* layer = new StageLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Builds the parts that locked and unlocked stages share, then the unlocked view if the stage is
// already open. Returns false for an index outside 0 to 9 or when the base layer fails, before any
// child is created.
bool StageLayer::initStageLayer(TabContext* scene, const engine::Rect& rect, int index) {
    if (index < 0 || index > 9 || !BaseLayer::initLayer(scene, rect))
        return false;
    stageIndex_ = index;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("chara_and_enemy.plist");

    background_ = createSprite(this, "stage_bg_" + number(index + 1) + ".png", 0, Vec2(0, 0), Vec2(0, 0));
    const engine::Size bg = background_->getContentSize();

    // The cover is created for unlocked stages too, merely hidden, because later code sets its
    // visibility without a null check and the opening animation runs on it.
    cover_ = createSprite(this, "stage_locked.png", 1, Vec2(0, 0), Vec2(0, 0));
    if (cover_->getContentSize().width > 0)
        cover_->setScale(kDesignWidth / cover_->getContentSize().width);
    cover_->setVisible(!isUnlocked());

    border_ = createSprite(this, "stage_border.png", 4, Vec2(0, 0), Vec2(0, bg.height));

    engine::MenuItemImage* button = createMenuItemImage(
        "open_dialog_button.png", [this](Node* s) { dialogButtonCallback(s); }, Vec2(0.5f, 0), Vec2(590, 0));
    dialogButtonMenu_ = createMenu(this, button, nullptr, nullptr, 9, Vec2(0, 0), Vec2(0, 0));

    // Must be zero before the unlocked view is built: addIcon uses it as the index of the next
    // free place.
    iconCount_ = 0;
    if (isUnlocked())
        initViewUnlockedStage(false);
    photoButtonMenu_ = nullptr;

    const engine::Size border = border_->getContentSize();
    // The border sits on top of the picture, so the layer's height is the sum of both.
    setContentSize(engine::Size(border.width, border.height + bg.height));
    drawUpdate();
    return true;
}

bool StageLayer::isUnlocked() const {
    return getGameManager()->isStageUnlocked(stageIndex_);
}

bool StageLayer::isPhotoUnlocked() const {
    return getGameManager()->isSpecialItemUnlocked(stageIndex_);
}

// Called at start-up for an open stage and again when the opening animation ends. The cover's
// visibility is refreshed on each call, but the rest is built on the first one only. With animate
// false the heroes simply stand there; with true they make their entrance.
void StageLayer::initViewUnlockedStage(bool animate) {
    cover_->setVisible(!isUnlocked());
    if (heroNode_ != nullptr)
        return;  // built once
    const engine::Size bg = background_->getContentSize();
    // Icons and heroes share this one node, so they can be sorted against each other by height. It
    // must exist before initIcons, since addIcon refuses to work without it.
    heroNode_ = Node::create();
    background_->addChild(heroNode_, 6);
    initIcons();
    initHeros(animate);

    const engine::Color4B dark(26, 25, 25, 192);
    const engine::Color4B clear(203, 203, 203, 0);
    // Lays a dark band that fades towards the middle, to keep the white text readable on the
    // picture. The right-hand strip uses the reversed direction, so its dark end lies at the right
    // edge.
    auto strip = [this](const Vec2& pos, const Vec2& direction, const engine::Color4B& from,
                        const engine::Color4B& to) {
        engine::LayerGradient* g = engine::LayerGradient::create(from, to, direction);
        g->setContentSize(engine::Size(145, 32));
        g->setPosition(pos);
        addChild(g, 7);
    };
    strip(Vec2(0, bg.height - 32), Vec2(1, 0), dark, clear);
    strip(Vec2(bg.width - 145, bg.height - 32), Vec2(-1, 0), dark, clear);

    levelLabel_ = createTTFLabel(this, kFont, "Lv.", 25, engine::TextHAlignment::LEFT, 8, Vec2(0, 1),
                                 Vec2(10, bg.height - 2));
    levelLabel_->setColor(engine::Color3B::white());
    speedLabel_ = createTTFLabel(this, kFont, "/秒", 25, engine::TextHAlignment::RIGHT, 8, Vec2(1, 1),
                                 Vec2(bg.width - 2, bg.height - 2));
    speedLabel_->setColor(engine::Color3B::white());
    // On a picture 640 points wide the text ends at 638, so at 200 points it starts no further
    // left than 438. A centred name of 216 points ends at 428, which leaves 10 points between
    // them.
    speedLabel_->setShrinkToWidth(kStageSpeedTextWidth);
}

void StageLayer::drawUpdate() {
    // The labels exist only in the unlocked view, so on a locked stage this does nothing.
    if (levelLabel_ == nullptr || speedLabel_ == nullptr)
        return;
    GameManager* gm = getGameManager();
    levelLabel_->setString("Lv" + number(gm->getStageItemCount(stageIndex_)));
    speedLabel_->setString(
        formatText("%s /秒", getCommaStringFromNumber(gm->getHeroProdSpeedOfStage(stageIndex_))));
}

// Heroes come first: one added in this frame starts at order 20, above the icons, and gets its
// proper depth from updateZOrder in the same call.
void StageLayer::update(float dt) {
    updateHeros(dt);
    updateZOrder();
}

void StageLayer::pauseLayer() {
    setControlsTouchable(nullptr, {dialogButtonMenu_, photoButtonMenu_}, false);
}

void StageLayer::resumeLayer() {
    setControlsTouchable(nullptr, {dialogButtonMenu_, photoButtonMenu_}, true);
}

// --- Item pictures ------------------------------------------------------------------------------

bool StageLayer::getIconPos(int i, Vec2& position, float& scale) const {
    if (i < 0)
        return false;
    const engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(getResourceStageItemName(stageIndex_));
    if (frame == nullptr)
        return false;
    const float fw = frame->getOriginalSize().width;
    const float fh = frame->getOriginalSize().height;
    const float w = background_->getContentSize().width;
    if (fw <= 0 || w <= 0)
        return false;
    float s = 1;
    float y = 4;
    int first = 0;  // index of the row's first place
    for (int row = 0; row < kIconRows; ++row) {
        if (row > 0) {
            const float previous = s;
            s = 0.8f * previous;
            // Places the new row so that its top edge is 10 points above the previous one's. With
            // a picture 100 high, the first row spans 4 to 104; the second starts at 4 + 20 + 10 =
            // 34 and, being 80 high, ends at 114.
            y = y + (previous - s) * fh + 10;
        }
        // Whole pictures that fit across the row. For w = 640 and fw = 90 that is 7 in the first
        // row and 8 in the second, where each is 72 wide. A picture too wide for a row gives 0,
        // and the search goes on to the next, smaller row.
        const int n = static_cast<int>(std::floor(w / (fw * s)));
        if (i < first + n) {
            const int j = i - first;
            // The leftover width is split into n + 1 gaps, cut to whole points. Continuing the
            // example, item 9 is j = 2 in the second row: the gap is (640 - 576) / 9, cut to 7, so
            // x is 2 * 72 + 3 * 7 = 165.
            const int gap =
                static_cast<int>((w - static_cast<float>(n) * fw * s) / static_cast<float>(n + 1));
            position = Vec2(static_cast<float>(j) * fw * s + static_cast<float>(gap * (j + 1)), y);
            scale = s;
            return true;
        }
        first += n;
    }
    return false;
}

// Places one more picture at the next free place. The counter moves only on success, so a failed
// call leaves no hole in the rows. False can simply mean that the rows are full, which callers
// accept.
bool StageLayer::addIcon() {
    if (heroNode_ == nullptr)
        return false;
    Vec2 pos;
    float scale = 1;
    if (!getIconPos(iconCount_, pos, scale))
        return false;
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(getResourceStageItemName(stageIndex_));
    if (icon == nullptr)
        return false;
    icon->setName(getResourceStageItemName(stageIndex_));
    icon->setAnchorPoint(Vec2(0, 0));
    icon->setPosition(pos);
    icon->setScale(scale);
    // A negated height puts higher rows behind lower ones; updateZOrder applies the same rule each
    // frame.
    heroNode_->addChild(icon, static_cast<int>(-pos.y));
    ++iconCount_;
    return true;
}

void StageLayer::initIcons() {
    // Items beyond the last free place get no picture, so the loop stops at the first refusal
    // rather than running through a possibly huge count.
    const int items = getGameManager()->getStageItemCount(stageIndex_);
    for (int k = 0; k < items; ++k) {
        if (!addIcon())
            break;
    }
}

// --- Heroes -------------------------------------------------------------------------------------

int StageLayer::getMaxHeroNumInBg() const {
    // Two heroes an item, in 64 bits: a loaded count may be anything up to INT_MAX.
    return static_cast<int>(
        std::min<int64_t>(2 * int64_t{getGameManager()->getStageItemCount(stageIndex_)}, kMaxHeroes));
}

// Counts by tag, because the item pictures are children of the same node.
int StageLayer::getCurrentHeroNumInBg() const {
    if (heroNode_ == nullptr)
        return 0;
    const auto& children = heroNode_->getChildren();
    return static_cast<int>(std::count_if(children.begin(), children.end(),
                                          [](const Node* c) { return c->getTag() == kHeroTag; }));
}

// Needs heroNode_ and heroRect_, which initViewUnlockedStage and initHeros set up.
HeroObject* StageLayer::createHero() {
    HeroObject* hero = HeroObject::create();
    hero->initWithCharaType(0);
    const float width = hero->getContentSize().width;
    // Brings heroes to 55 points wide whatever the picture's size: a width of 110 gives a scale of
    // 0.5. An empty picture falls back to 1 instead of dividing by zero.
    hero->setFixedZScale(width > 0 ? 55 / width : 1.0f);
    hero->setMoveRect(heroRect_);
    hero->setWalkDistance(40);
    hero->setGoOutOfScreen(0);
    hero->setTag(kHeroTag);
    heroNode_->addChild(hero, 20);
    return hero;
}

HeroObject* StageLayer::appearHero(bool animate) {
    HeroObject* hero = createHero();
    GameManager* gm = getGameManager();
    const float x = static_cast<float>(gm->getFRand(heroRect_.getMinX(), heroRect_.getMaxX()));
    const float y = static_cast<float>(gm->getFRand(heroRect_.getMinY(), heroRect_.getMaxY()));
    hero->setPosition(Vec2(x, y));
    if (animate) {
        hero->appearTo(Vec2(x, y));
    } else {
        hero->show();
        hero->walk();
    }
    return hero;
}

void StageLayer::initHeros(bool animate) {
    // The walking area is the lowest quarter of the picture: a height of 400 gives y from 5 to
    // 105. It must be set before the first hero is created, as createHero and appearHero both read
    // it.
    heroRect_ = engine::Rect(20, 5, 600, background_->getContentSize().height * 0.25f);
    const int missing = getMaxHeroNumInBg() - getCurrentHeroNumInBg();
    for (int k = 0; k < missing; ++k)
        appearHero(animate);
}

void StageLayer::updateHeros(float dt) {
    if (heroNode_ == nullptr)
        return;
    // This is how a purchase brings its heroes: going from 3 to 4 items lifts the target from 6 to
    // 8, and two appear at the next update. At the cap, or with a surplus, the loop does not run
    // and nobody is removed.
    const int missing = getMaxHeroNumInBg() - getCurrentHeroNumInBg();
    for (int k = 0; k < missing; ++k)
        appearHero(true);
    for (Node* child : heroNode_->getChildren()) {
        if (child->getTag() == kHeroTag) {
            if (auto* hero = dynamic_cast<HeroObject*>(child))
                hero->update(dt);
        }
    }
}

void StageLayer::updateZOrder() {
    if (heroNode_ == nullptr)
        return;
    // The lower a child stands, the nearer it is drawn. Icons are included, so a hero passes in
    // front of pictures whose foot is higher than his own position.
    for (Node* child : heroNode_->getChildren())
        child->setLocalZOrder(static_cast<int>(-child->getPositionY()));
}

// --- Dialogs and buttons ------------------------------------------------------------------------

void StageLayer::dialogButtonCallback(Node*) {
    playEffect("se_ok.mp3");
    openOrUpdateDialog(true);
}

// Fills the stage dialog from the current state; with open false it refreshes the one on screen
// after a purchase. A locked stage shows no picture and the locked texts, and the buy button is
// left out until the tutorial is past its first step.
void StageLayer::openOrUpdateDialog(bool open) {
    TabContext* home = getContext();
    if (home == nullptr)
        return;
    GameManager* gm = getGameManager();
    const std::string subText = "レベル : " + getCommaStringFromNumber(gm->getStageItemCount(stageIndex_));
    const StageInfo* info = gm->getStageInfo(stageIndex_);
    const uint64_t price = info != nullptr ? info->getNextItemPrice() : 0;
    std::string picture;
    std::string title;
    std::string message;
    if (isUnlocked()) {
        picture = getResourceStageItemName(stageIndex_);
        title = getTextStageName(stageIndex_);
        message = getTextStageDescription(stageIndex_);
    } else {
        title = getTextStageNameLocked(0);
        message = getTextStageDescriptionLocked(stageIndex_);
    }
    const ButtonType button =
        gm->getTutorialState() > TUTORIAL_STATE_STEP1 ? ButtonType::BUY : ButtonType::NONE;
    // The callback holds a bare this, so the layer must outlive the dialog's use of it.
    auto buy = [this](Node* s) { itemBuyCallback(s); };
    const DialogLayer::Content content{.picture = picture,
                                       .title = title,
                                       .charaType = CharaType::HERO,
                                       .price = price,
                                       .subText = subText,
                                       .message = message,
                                       .buttonType = button};
    if (open)
        home->openDialog(content, buy, nullptr);
    else
        home->updateDialog(content, buy);
}

void StageLayer::itemBuyCallback(Node*) {
    TabContext* home = getContext();
    GameManager* gm = getGameManager();
    StageInfo* info = gm->getStageInfo(stageIndex_);
    if (home == nullptr || info == nullptr)
        return;
    // Both values are read before the purchase, since the comparisons below detect what it has
    // unlocked.
    const int unlockedBefore = info->getUnlockedPowerupItemNum();
    const bool photoBefore = isPhotoUnlocked();
    if (::buy(PurchaseItem::stageItem(stageIndex_)) != PurchaseOutcome::Bought) {
        playEffect("se_dakudaku.mp3");
        if (DialogLayer* dialog = home->getDialog())
            dialog->playAnimationOfNoMoney();
        return;
    }
    playEffect("se_ok.mp3");
    const int items = gm->getStageItemCount(stageIndex_);
    // The first item opens the stage. No icon is added here, because the view does not exist yet;
    // finishOpenAnimation builds it from the item count and lifts this pause.
    if (items == 1) {
        home->closeDialog();
        home->pauseAll();
        openStageAnimation();
    } else {
        drawUpdate();
        openOrUpdateDialog(false);
        addIcon();
    }
    const int unlockedNow = info->getUnlockedPowerupItemNum();
    // The index counts from zero: going from 1 to 2 unlocked items puts the badge on item 1.
    if (unlockedNow > unlockedBefore)
        home->showNewItemBadgeWithPowerupItem(stageIndex_, unlockedNow - 1);
    if (!photoBefore && isPhotoUnlocked()) {
        createPhotoButton();
        Native_AnalyticsUnlockAchievement("special_" + number(stageIndex_));
    }
}

void StageLayer::openStageAnimation() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kOpenSheet);
    engine::Animation* animation = engine::Animation::create();
    // Frames are numbered from 1 without gaps; the loop ends at the first name that the sheet does
    // not have.
    for (int k = 1; animation->addSpriteFrameWithName("stageopen_" + number(k) + ".png"); ++k) {
    }
    // Ten frames, for example, would play for 0.6 seconds.
    animation->setDelayPerUnit(0.06f);
    pauseBgm();
    playEffect("se_stage_open.mp3");
    opening_ = true;
    cover_->runAction(engine::Sequence::create(engine::CallFunc::create([this] { cover_->setScale(2.0f); }),
                                               engine::Animate::create(animation),
                                               engine::CallFunc::create([this] { finishOpenAnimation(); })));
}

// Runs as the last step of the cover's sequence. The view is built before drawUpdate, which needs
// its labels, and the pause from the purchase is lifted before the invitation may open and call
// for a new one.
void StageLayer::finishOpenAnimation() {
    opening_ = false;
    // Builds every item bought so far, including any the view has not shown yet.
    initViewUnlockedStage(true);
    drawUpdate();
    TabContext* home = getContext();
    if (home != nullptr) {
        home->resumeAll();
        openStageDialog();
    }
    cover_->setScale(1.0f);
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kOpenSheet);
    if (stageIndex_ == 0)
        getGameManager()->forceAppearEnemy();
    // Held still for the share invitation, or for the tutorial page that the first enemy brings;
    // with neither coming, nothing would ever let go of the pause.
    if (home != nullptr && (home->getDialog()->isOpen() || stageIndex_ == 0))
        home->pauseAll();
    resumeBgm();
}

void StageLayer::openStageDialog() {
    playEffect("se_ok.mp3");
    TabContext* home = getContext();
    // During the tutorial there is no invitation, so the pending flag stays as it was and no
    // reward can be claimed.
    if (home == nullptr || !getGameManager()->hasTutorialEnded())
        return;
    shareRewardPending_ = true;
    home->openDialog(
        {.title = TEXT_STAGE_OPEN_NAME,
         .message = TEXT_STAGE_OPEN_DESCRIPTION,
         .buttonType = ButtonType::TWITTER},
        [this](Node* s) { snsSharedCallback(s); }, nullptr);
}

void StageLayer::snsSharedCallback(Node*) {
    playEffect("se_ok.mp3");
    if (TabContext* home = getContext())
        home->closeDialog();
    // A second confirmed post of the same invitation pays nothing more.
    if (!shareRewardPending_)
        return;
    // Cleared before paying, so the invitation is used up even when no stage data is found.
    shareRewardPending_ = false;
    GameManager* gm = getGameManager();
    const StageInfo* best = gm->getStageInfo(gm->getMaxUnlockedStageIndex());
    const StageData* data = best != nullptr ? best->getStageData() : nullptr;
    if (data != nullptr) {
        // Half the first item's price of the highest unlocked stage, not of this one: a price of
        // 1000 pays 500 heroes.
        gm->addHeroNum(data->firstItemPrice / 2);
        // The invitation never comes again: a crash before the next save would lose the reward.
        getSaveManager()->saveAt("a stage reward");
    }
}

// Creates the button once; while its menu stands, further calls return the existing item, or null
// if the menu is empty.
engine::MenuItemImage* StageLayer::createPhotoButton() {
    if (photoButtonMenu_ != nullptr)
        return dynamic_cast<engine::MenuItemImage*>(
            photoButtonMenu_->getChildren().empty() ? nullptr : photoButtonMenu_->getChildren().front());
    engine::MenuItemImage* item = createMenuItemImage(
        "photo_button.png", [this](Node* s) { photoButtonCallback(s); }, Vec2(0, 0), Vec2(10, 10));
    photoButtonMenu_ = createMenu(this, item, nullptr, nullptr, 10, Vec2(0, 0), Vec2(0, 0));
    return item;
}

void StageLayer::photoButtonCallback(Node*) {
    if (photoButtonMenu_ == nullptr)
        return;
    if (TabContext* home = getContext())
        home->showPhoto(stageIndex_);
    // The button is inside its own callback: its menu goes dead and out of sight now and leaves the
    // view on the next action step, once the callback has returned.
    engine::Menu* menu = photoButtonMenu_;
    // Forgotten at once, so that a resumeLayer before the removal cannot switch the dying menu
    // back on, and a repeated callback stops at the check above.
    photoButtonMenu_ = nullptr;
    menu->setEnabled(false);
    menu->setVisible(false);
    menu->runAction(engine::RemoveSelf::create());
}
