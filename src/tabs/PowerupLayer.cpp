/*
 * Builds the powerup tab as one scrolling page and runs its purchases and the video-ad boost.
 * initLayer stacks the sections from the bottom up: the item grid, the killers, then the special
 * items at the top. A press on a grid button stores the selection and opens the host's dialog; the
 * dialog's main button leads to the matching buy callback, which tries the purchase and, if it
 * succeeds, repaints the buttons and closes the dialog. Tags tie a grid button to its generator,
 * case, or stage and phase. Covers and badges are children of the button's normal image and go
 * when that image is replaced.
 */
#include "tabs/PowerupLayer.h"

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
#include "toolkit/Purchase.h"
#include "toolkit/RemoteWebAddress.h"
#include "toolkit/Sound.h"
#include "toolkit/Texts.h"

using engine::Node;
using engine::Vec2;

namespace {

const char* const SoldImageFileName = "item_sold_cover.png";
const char* const LockedImageFileName = "item_locked_cover.png";
const char* const UnknownImageFileName = "item_unknown_button.png";
const char* const NewBadgeFileName = "item_new_cover.png";
const char* const KillerImage = "kill_item_button.png";

const Vec2 kMiddle{0.5f, 0.5f};
const Vec2 kBottomLeft{0, 0};
// The number of places in the grid, from which both the positions and the height are worked out.
constexpr int kItemCount = GENERATOR_COUNT + CASE_COUNT + STAGE_COUNT * POWERUP_ITEM_COUNT;

engine::Label* blackLabel(Node* parent, const std::string& text, float size, engine::TextHAlignment align,
                          const Vec2& anchor, const Vec2& pos) {
    engine::Label* label = createLabel(parent, text, size, align, 3, anchor, pos);
    label->setColor(engine::Color3B::black());
    return label;
}

// A null button gives a null image, so callers can pass on the result of a failed lookup and test
// only once.
Node* normalImageOf(engine::MenuItemImage* button) {
    return button != nullptr ? button->getNormalImage() : nullptr;
}

// A named cover can be found and removed by showCover, as the powerup items need. The generator
// and case buttons pass false after a purchase, since their cover is not looked up again.
void addSoldCover(Node* image, bool named) {
    const engine::Size s = image->getContentSize();
    engine::Sprite* cover =
        createSprite(image, SoldImageFileName, 0, kMiddle, Vec2(s.width * 0.5f, s.height * 0.5f));
    cover->setName(named ? PowerupLayer::SoldImageNodeName : "");
}

void addUnknownCover(Node* image) {
    createSprite(image, UnknownImageFileName, 0, kBottomLeft, Vec2(0, 0))
        ->setName(PowerupLayer::UnknownImageNodeName);
}

// Anchored by its upper right corner to the upper right corner of the picture, whatever the two
// sizes are.
void addLockedCover(Node* image) {
    const engine::Size s = image->getContentSize();
    createSprite(image, LockedImageFileName, 0, Vec2(1, 1), Vec2(s.width, s.height))
        ->setName(PowerupLayer::LockedImageNodeName);
}

void addNewBadge(Node* image) {
    // One badge at most: opening the dialog removes one, and a second would stay for good.
    if (image != nullptr && image->getChildByTag(PowerupLayer::NewBadgeTag) == nullptr)
        createSprite(image, NewBadgeFileName, 1, kBottomLeft, Vec2(0, 0))->setTag(PowerupLayer::NewBadgeTag);
}

/// Adds the named cover once, or removes it.
void showCover(Node* image, const char* name, bool shown, void (*add)(Node*)) {
    // Safe to repeat with the same state: the name lookup keeps a second cover from piling up each
    // time the tab is shown.
    if (!shown)
        image->removeChildByName(name);
    else if (image->getChildByName(name) == nullptr)
        add(image);
}

/// A fresh normal image of the file: every cover and badge on the old one goes with it.
void renewImage(engine::MenuItemImage* button, const std::string& file) {
    if (button == nullptr)
        return;
    button->setNormalImage(createSprite(nullptr, file, 0, kBottomLeft, Vec2(0, 0)));
    // Lifts the disabling that initLayer applied while the item was still unknown.
    button->setEnabled(true);
}

}  // namespace

PowerupLayer* PowerupLayer::create() {
    auto* layer = new PowerupLayer();
    // Only the bare layer is set up here. The page is built by initLayer, and until then the
    // control pointers are null, which the view methods check for.
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

PowerupLayer::~PowerupLayer() = default;

engine::MenuItemImage* PowerupLayer::createItemButton(const std::string& image,
                                                      void (PowerupLayer::*callback)(Node*), int tag) {
    // The button sits below this layer in the scene graph, so the captured this lasts as long as
    // the button is there. The position is a placeholder; initLayer sets the real one from the
    // tag.
    engine::MenuItemImage* item = createMenuItemImage(
        image, [this, callback](Node* s) { (this->*callback)(s); }, kMiddle, Vec2(0, 0));
    if (item != nullptr)
        item->setTag(tag);
    return item;
}

bool PowerupLayer::initLayer(TabContext* scene, const engine::Rect& rect) {
    if (!BaseLayer::initLayer(scene, rect))
        return false;
    GameManager* gm = getGameManager();
    container_ = Node::create();
    // Height used so far. Each section is placed at h and then adds its own height, so the order
    // of the blocks below is the order on the page from bottom to top.
    float h = 0;

    // Item buttons, in grid order: generators, cases, powerup items.
    std::vector<engine::MenuItem*> items;
    items.reserve(kItemCount);
    // Generators and cases are bought in order: one stays unknown until the one before is sold.
    const auto addInOrder = [&items](engine::MenuItemImage* b, bool sold, bool previousSold) {
        if (b == nullptr)
            return;
        // With items 0 and 1 sold, both get the sold cover, item 2 can be bought, and item 3
        // onward is covered as unknown and disabled. Sold buttons stay enabled so that their
        // description can still be opened.
        if (sold) {
            addSoldCover(b->getNormalImage(), true);
        } else if (!previousSold) {
            b->setEnabled(false);
            addUnknownCover(b->getNormalImage());
        }
        items.push_back(b);
    };
    for (int i = 0; i < GENERATOR_COUNT; ++i) {
        // The first item has none before it; the test of i == 0 also keeps index -1 from being
        // asked for.
        addInOrder(createItemButton(getResourceGeneratorItemNormalName(i),
                                    &PowerupLayer::generatorButtonCallback, makeGeneratorTag(i)),
                   gm->isGeneratorSold(i), i == 0 || gm->isGeneratorSold(i - 1));
    }
    for (int i = 0; i < CASE_COUNT; ++i) {
        addInOrder(createItemButton(getResourceCaseItemNormalName(i), &PowerupLayer::caseButtonCallback,
                                    makeCaseTag(i)),
                   gm->isCaseSold(i), i == 0 || gm->isCaseSold(i - 1));
    }
    for (int s = 0; s < STAGE_COUNT; ++s) {
        for (int p = 0; p < POWERUP_ITEM_COUNT; ++p) {
            engine::MenuItemImage* b =
                createItemButton(getResourcePowerupItemNormalName(s, p),
                                 &PowerupLayer::powerupItemButtonCallback, makePowerupTag(s, p));
            if (b == nullptr)
                continue;
            // Reads stage and phase from the tag, which createItemButton has already set.
            setPowerupItemButtonState(b);
            items.push_back(b);
        }
    }
    // The grid keeps its places even if a picture were missing: the place follows the item's
    // index in the full list.
    for (engine::MenuItem* item : items) {
        // The ranges are tested from the highest down. This holds only while the powerup tags lie
        // above the case tags and those above the generator tags.
        const int tag = item->getTag();
        int k = 0;
        if (tag >= makePowerupTag(0, 0)) {
            // Stage 1, phase 2 comes after all generators and cases, then POWERUP_ITEM_COUNT
            // places for stage 0, then two more.
            k = GENERATOR_COUNT + CASE_COUNT + getStageIndexFromTag(tag) * POWERUP_ITEM_COUNT +
                getPowerupPhaseFromTag(tag);
        } else if (tag >= makeCaseTag(0)) {
            k = GENERATOR_COUNT + getCaseIndexFromTag(tag);
        } else {
            k = getGeneratorIndexFromTag(tag);
        }
        // h is still 0 here, so the grid starts at the lower edge of the page. The count is
        // kItemCount, not items.size(), so the rows match the height added below.
        item->setPosition(gridCellPosition(k, kItemCount, h));
    }
    itemMenu_ = createMenu(container_, items, 2, kBottomLeft, Vec2(0, 0));
    h += gridHeight(kItemCount);

    powerupSectionBar_ = createSprite(container_, "section_bar_powerup_item.png", 1, kBottomLeft, Vec2(0, h));
    h += powerupSectionBar_->getContentSize().height;

    // Killers.
    const float y0 = h + 120;
    engine::MenuItemImage* killer = createOneMenu(
        container_, KillerImage, [this](Node* s) { killerButtonCallback(s); }, 2, kMiddle, Vec2(320, y0));
    // Without the picture the size is zero: the labels then start at x = 320 + 0 + 3 = 323 and the
    // button adds no height to the section.
    const engine::Size ks = killer != nullptr ? killer->getContentSize() : engine::Size();
    // createOneMenu returns the item, not its menu, so the menu is fetched as the parent;
    // setTouchable needs it.
    killerMenu_ = killer != nullptr ? dynamic_cast<engine::Menu*>(killer->getParent()) : nullptr;
    const float labelX = 320 + ks.width / 2 + 3;
    killerCountLabel_ =
        blackLabel(container_, "x-", 48, engine::TextHAlignment::LEFT, Vec2(0, 0.5f), Vec2(labelX, y0 + 30));
    // The dashes are placeholders until updateKillerViews fills in both labels just below.
    killerMaxLabel_ = blackLabel(container_, "(最大:-個)", 32, engine::TextHAlignment::LEFT, Vec2(0, 0.5f),
                                 Vec2(labelX, y0 - 30));
    updateKillerViews();
    h += 2 * ks.height;

    killerSectionBar_ = createSprite(container_, "section_bar_kill_item.png", 1, kBottomLeft, Vec2(0, h));
    h += killerSectionBar_->getContentSize().height;

    // Special items: the video-ad boost and, when switched on remotely, the recommended apps.
    const bool withRecommend = Native_GetBoolPronounce("eal", false);
    const float y1 = h + 130;
    // Two buttons stand at 224 and 416, each 96 from the centre line at 320; a single one takes
    // the centre.
    const float adX = withRecommend ? 224 : 320;
    engine::MenuItemImage* ad = createOneMenu(
        container_, "share_button.png", [this](Node* s) { adButtonCallback(s); }, 2, kMiddle, Vec2(adX, y1));
    const engine::Size as = ad != nullptr ? ad->getContentSize() : engine::Size();
    adMenu_ = ad != nullptr ? dynamic_cast<engine::Menu*>(ad->getParent()) : nullptr;
    // Anchored at the middle of its top edge, so the text hangs from the lower edge of the button.
    adLabel_ = blackLabel(container_, TEXT_AD_BOOST_UNDER_BUTTON, 24, engine::TextHAlignment::CENTER,
                          Vec2(0.5f, 1), Vec2(adX, y1 - as.height / 2));
    // -1 stands for no boost, which is the text the label was just made with. The updateAdLabel
    // call at the end therefore rewrites it only if a boost is already running.
    shownAdRest_ = -1;
    if (withRecommend) {
        engine::MenuItemImage* rec = createOneMenu(
            container_, "recommend_button.png", [this](Node* s) { recommendButtonCallback(s); }, 2, kMiddle,
            Vec2(416, y1));
        const engine::Size rs = rec != nullptr ? rec->getContentSize() : engine::Size();
        recommendMenu_ = rec != nullptr ? dynamic_cast<engine::Menu*>(rec->getParent()) : nullptr;
        recommendLabel_ =
            blackLabel(container_, TEXT_RECOMMEND_APPLY_UNDER_BUTTON, 24, engine::TextHAlignment::CENTER,
                       Vec2(0.5f, 1), Vec2(416, y1 - rs.height / 2));
    }
    // Only the ad button's height counts here, even when the recommend button stands beside it.
    h += 2 * as.height;

    specialSectionBar_ = createSprite(container_, "section_bar_special_item.png", 1, kBottomLeft, Vec2(0, h));
    h += specialSectionBar_->getContentSize().height + 1;

    // Comes after all sections, because the scroll view needs the full height to find the top of
    // the page.
    scrollView_ = addScrollPage(container_, h);
    updateAdLabel();
    return true;
}

// --- Showing, pausing, per frame ------------------------------------------------------------------

void PowerupLayer::setVisible(bool visible) {
    // Hiding stops after this call, and so does showing a tab whose page has not been built. The
    // rest runs on every call with true, even if the tab was already visible.
    BaseLayer::setVisible(visible);
    if (!visible || scrollView_ == nullptr)
        return;
    showPageTop(scrollView_, false);
    // Powerup items unlocked since the last showing change their covers here. Generators and cases
    // are left out: their buttons change when one of them is bought.
    for (int s = 0; s < STAGE_COUNT; ++s) {
        for (int p = 0; p < POWERUP_ITEM_COUNT; ++p)
            setPowerupItemButtonState(getMenuItem(makePowerupTag(s, p)));
    }
    if (TabContext* scene = getContext())
        scene->hideNewItemBadge();
    Native_AdInterstitialShow();
}

// Replaces the base behaviour instead of adding to it: the layer node is not paused, only its
// controls stop reacting.
void PowerupLayer::pauseLayer() {
    setTouchable(false);
}

void PowerupLayer::resumeLayer() {
    setTouchable(true);
}

// The recommend menu is not among them: it is never paused.
void PowerupLayer::setTouchable(bool on) {
    setControlsTouchable(scrollView_, {itemMenu_, killerMenu_, adMenu_}, on);
}

void PowerupLayer::scrollToTop() {
    showPageTop(scrollView_, true);
}

// Called once per frame, so it is limited to the ad label; the killer labels are refreshed by
// drawUpdate and after purchases.
void PowerupLayer::update(float) {
    updateViews();
}

void PowerupLayer::drawUpdate() {
    updateAdLabel();
    updateKillerViews();
}

void PowerupLayer::updateViews() {
    updateAdLabel();
}

void PowerupLayer::updateAdLabel() {
    if (adLabel_ == nullptr)
        return;
    GameManager* gm = getGameManager();
    // Runs every frame: the text is rebuilt only when the second shown changes.
    const int rest = gm->isShareBoosting() ? gm->getRestShareBoostSec() : -1;
    if (rest == shownAdRest_)
        return;
    shownAdRest_ = rest;
    // A rest of 125 s is shown as 2 and 5. A rest of 0 still counts as a running boost, since only
    // -1 means none.
    adLabel_->setString(rest >= 0 ? formatText(TEXT_AD_BOOST_NOW, rest / 60, rest % 60)
                                  : TEXT_AD_BOOST_UNDER_BUTTON);
}

void PowerupLayer::updateKillerViews() {
    GameManager* gm = getGameManager();
    if (killerCountLabel_ != nullptr)
        killerCountLabel_->setString("x" + std::to_string(gm->getCurrentKillerCount()));
    if (killerMaxLabel_ != nullptr)
        killerMaxLabel_->setString(formatText(TEXT_MAX_KILLER_NUM_SHOW, gm->getMaxKillerCount()));
}

// --- Button states --------------------------------------------------------------------------------

engine::MenuItemImage* PowerupLayer::getMenuItem(int tag) const {
    // Finds a grid button by its tag among the children of the item menu. The result is null
    // before the page is built or when the button could not be made, and the callers in this class
    // accept that.
    return itemMenu_ != nullptr ? dynamic_cast<engine::MenuItemImage*>(itemMenu_->getChildByTag(tag))
                                : nullptr;
}

int PowerupLayer::getPowerupItemState(int stage, int phase) {
    const GameManager* gm = getGameManager();
    // The order of the tests decides. Sold wins over everything, and a stage whose item count is 0
    // stays UNKNOWN even if the item's unlock condition is already met.
    if (gm->isStagePowerupItemSold(stage, phase))
        return SOLD;
    if (gm->getStageItemCount(stage) <= 0)
        return UNKNOWN;
    if (gm->isStagePowerupItemUnlocked(stage, phase))
        return BUYABLE;
    return LOCKED;
}

void PowerupLayer::setPowerupItemButtonState(engine::MenuItemImage* button) {
    Node* image = normalImageOf(button);
    if (image == nullptr)
        return;
    const int tag = button->getTag();
    const int state = getPowerupItemState(getStageIndexFromTag(tag), getPowerupPhaseFromTag(tag));
    // At most one of the three covers remains. Going from LOCKED to BUYABLE removes the locked
    // cover and adds none; a new badge is left alone.
    showCover(image, SoldImageNodeName, state == SOLD, [](Node* i) { addSoldCover(i, true); });
    showCover(image, UnknownImageNodeName, state == UNKNOWN, &addUnknownCover);
    showCover(image, LockedImageNodeName, state == LOCKED, &addLockedCover);
    // Locked and sold buttons can still be pressed, so that the dialog can show the unlock
    // condition or the description.
    button->setEnabled(state != UNKNOWN);
}

// Used for the item after the one just bought: the fresh picture loses its unknown cover and the
// button can be pressed again.
void PowerupLayer::setGeneratorButtonBuyable(engine::MenuItemImage* button) {
    if (button != nullptr)
        renewImage(button, getResourceGeneratorItemNormalName(getGeneratorIndexFromTag(button->getTag())));
}

// Lays the cover on the present picture without looking for an earlier one, so call it once per
// purchase.
void PowerupLayer::setGeneratorButtonSold(engine::MenuItemImage* button) {
    if (Node* image = normalImageOf(button))
        addSoldCover(image, false);
}

void PowerupLayer::setCaseButtonBuyable(engine::MenuItemImage* button) {
    if (button != nullptr)
        renewImage(button, getResourceCaseItemNormalName(getCaseIndexFromTag(button->getTag())));
}

void PowerupLayer::setCaseButtonSold(engine::MenuItemImage* button) {
    if (Node* image = normalImageOf(button))
        addSoldCover(image, false);
}

void PowerupLayer::setNewBadgeWithGenerator(int generator) {
    // Does nothing while the button does not exist. The badge stays until the item's dialog is
    // opened or the picture is renewed.
    addNewBadge(normalImageOf(getMenuItem(makeGeneratorTag(generator))));
}

void PowerupLayer::setNewBadgeWithPowerupItem(int stage, int item) {
    addNewBadge(normalImageOf(getMenuItem(makePowerupTag(stage, item))));
}

// --- Item buttons ---------------------------------------------------------------------------------

void PowerupLayer::openItemDialog(Node* button, const std::string& picture, const std::string& title,
                                  uint64_t price, const std::string& message, ButtonType buttonType,
                                  void (PowerupLayer::*buy)(Node*)) {
    playEffect("se_ok.mp3");
    if (TabContext* scene = getContext()) {
        // The dialog's main button runs the given buy method. No close callback is passed, so
        // closing without buying leaves this tab as it is.
        scene->openDialog(
            {.picture = picture,
             .title = title,
             .charaType = CharaType::HERO,
             .price = price,
             .message = message,
             .buttonType = buttonType},
            [this, buy](Node* s) { (this->*buy)(s); }, nullptr);
    }
    // Opening the dialog counts as having seen the item, so its badge goes whether or not it is
    // bought.
    if (auto* item = dynamic_cast<engine::MenuItemImage*>(button)) {
        if (Node* image = item->getNormalImage())
            image->removeChildByTag(NewBadgeTag);
    }
}

void PowerupLayer::generatorButtonCallback(Node* sender) {
    const int i = getGeneratorIndexFromTag(sender->getTag());
    // The buy callback is later called with the dialog's node, not with this button, so the index
    // has to be remembered here.
    selectedGenerator_ = i;
    GameManager* gm = getGameManager();
    const GeneratorData* data = GameManager::getGeneratorData(i);
    // The needed tap count itself is enough: with a limit of 100, 99 taps are locked and 100 are
    // not. An index without data counts as unlocked.
    const bool locked = data != nullptr && gm->getTotalTapGeneratorCount() < data->unlockTapCount;
    const std::string message = locked ? getTextGeneratorUnlockCondition(i) : getTextGeneratorDescription(i);
    // Locked is tested before sold. NONE leaves the dialog with only its close button.
    const ButtonType type = locked                   ? ButtonType::BUY_LOCKED
                            : gm->isGeneratorSold(i) ? ButtonType::NONE
                                                     : ButtonType::BUY;
    openItemDialog(sender, getResourceGeneratorItemNormalName(i), getTextGeneratorName(i),
                   GameManager::getGeneratorPrice(i), message, type, &PowerupLayer::generatorBuyCallback);
}

void PowerupLayer::caseButtonCallback(Node* sender) {
    const int i = getCaseIndexFromTag(sender->getTag());
    selectedCase_ = i;
    // There is no lock test for cases; their order is kept by the disabled buttons of the unknown
    // ones.
    const ButtonType type = getGameManager()->isCaseSold(i) ? ButtonType::NONE : ButtonType::BUY;
    openItemDialog(sender, getResourceCaseItemNormalName(i), getTextAttackCaseItemName(i),
                   GameManager::getCasePrice(i), getTextAttackCaseItemDescription(i), type,
                   &PowerupLayer::caseBuyCallback);
}

void PowerupLayer::powerupItemButtonCallback(Node* sender) {
    const int s = getStageIndexFromTag(sender->getTag());
    const int p = getPowerupPhaseFromTag(sender->getTag());
    // Both values are needed by powerupItemBuyCallback, which does not look at its sender.
    selectedStage_ = s;
    selectedPhase_ = p;
    const int state = getPowerupItemState(s, p);
    // A button is re-evaluated only when the tab is shown: decide on the state of now. An item
    // that is not known yet offers no purchase, like a locked one.
    const bool locked = state == LOCKED || state == UNKNOWN;
    const std::string message =
        locked ? getTextPowerupItemUnlockCondition(s, p) : getTextPowerupItemDescription(s, p);
    const ButtonType type = locked          ? ButtonType::BUY_LOCKED
                            : state == SOLD ? ButtonType::NONE
                                            : ButtonType::BUY;
    openItemDialog(sender, getResourcePowerupItemNormalName(s, p), getTextPowerupItemName(s, p),
                   getGameManager()->getStagePowerupItemPrice(s, p), message, type,
                   &PowerupLayer::powerupItemBuyCallback);
}

// Price and holding are read anew on each call, so a refresh after a purchase shows the values for
// the next killer.
void PowerupLayer::showKillerDialog(bool refresh) {
    TabContext* scene = getContext();
    if (scene == nullptr)
        return;
    GameManager* gm = getGameManager();
    // Goes into the sub-text, which is the label that playAnimationOfFullPossess flashes when no
    // more can be held.
    const std::string holding =
        formatText("所持数 : %d (最大: %d個)", gm->getCurrentKillerCount(), gm->getMaxKillerCount());
    auto buy = [this](Node* s) { killerBuyCallback(s); };
    const DialogLayer::Content content{.picture = KillerImage,
                                       .title = getTextAttackItemName(),
                                       .charaType = CharaType::HERO,
                                       .price = gm->getNextKillerPrice(),
                                       .subText = holding,
                                       .message = getTextAttackItemDescription(),
                                       .buttonType = ButtonType::BUY};
    // An update swaps the content without the pop-in; opening plays it.
    if (refresh)
        scene->updateDialog(content, buy);
    else
        scene->openDialog(content, buy, nullptr);
}

void PowerupLayer::killerButtonCallback(Node*) {
    playEffect("se_ok.mp3");
    showKillerDialog(false);
}

// --- Buying ---------------------------------------------------------------------------------------

bool PowerupLayer::playOutcome(PurchaseOutcome outcome) {
    // Only Bought gives true. For any other outcome the callers return at once, so the dialog
    // stays open and the buttons keep their state.
    if (outcome == PurchaseOutcome::Bought) {
        playEffect("se_ok.mp3");
        return true;
    }
    playEffect("se_dakudaku.mp3");
    TabContext* scene = getContext();
    if (DialogLayer* dialog = scene != nullptr ? scene->getDialog() : nullptr) {
        // Every failure other than Full flashes the price. The item dialogs have no sub-text, so a
        // Full there would give the sound alone.
        if (outcome == PurchaseOutcome::Full)
            dialog->playAnimationOfFullPossess();
        else
            dialog->playAnimationOfNoMoney();
    }
    return false;
}

void PowerupLayer::generatorBuyCallback(Node*) {
    const int g = selectedGenerator_;
    if (!playOutcome(::buy(PurchaseItem::generator(g))))
        return;
    setGeneratorButtonSold(getMenuItem(makeGeneratorTag(g)));
    // The last generator, GENERATOR_COUNT - 1, has no successor to open up.
    if (g <= GENERATOR_COUNT - 2)
        setGeneratorButtonBuyable(getMenuItem(makeGeneratorTag(g + 1)));
    if (TabContext* scene = getContext())
        scene->closeDialog();
}

void PowerupLayer::caseBuyCallback(Node*) {
    const int c = selectedCase_;
    if (!playOutcome(::buy(PurchaseItem::caseItem(c))))
        return;
    setCaseButtonSold(getMenuItem(makeCaseTag(c)));
    // The labels are read again after a case purchase too, not just after buying a killer.
    updateKillerViews();
    if (c <= CASE_COUNT - 2)
        setCaseButtonBuyable(getMenuItem(makeCaseTag(c + 1)));
    if (TabContext* scene = getContext())
        scene->closeDialog();
}

void PowerupLayer::powerupItemBuyCallback(Node*) {
    const int s = selectedStage_;
    const int p = selectedPhase_;
    if (!playOutcome(::buy(PurchaseItem::powerup(s, p))))
        return;
    // The state is asked from the game again instead of assuming a sale, and the cover it adds is
    // a named one that later refreshes recognise.
    setPowerupItemButtonState(getMenuItem(makePowerupTag(s, p)));
    if (TabContext* scene = getContext())
        scene->closeDialog();
}

void PowerupLayer::killerBuyCallback(Node*) {
    // On failure the same dialog stays and flashes the reason; on success its content is rebuilt
    // below, and it is never closed from here.
    if (!playOutcome(::buy(PurchaseItem::killer())))
        return;
    updateKillerViews();
    // In place, so the player can buy the next one; the button pressed is replaced.
    showKillerDialog(true);
}

// --- Video-ad boost and recommended apps ----------------------------------------------------------

void PowerupLayer::adButtonCallback(Node*) {
    playEffect("se_ok.mp3");
    TabContext* scene = getContext();
    if (scene == nullptr)
        return;
    GameManager* gm = getGameManager();
    // The OK button, and with it the video, is offered only while a boost can start. Otherwise the
    // dialog names the time of recovery and has no action button.
    if (gm->canStartShareBoost()) {
        scene->openDialog(
            {.title = TEXT_AD_BOOST_NAME,
             .message = getTextAdBoostDescription(),
             .buttonType = ButtonType::OK},
            [this](Node* s) { adWatchedCallback(s); }, nullptr);
        return;
    }
    // If the date cannot be turned into local time, the message shows zeros instead of failing.
    const std::optional<std::tm> at = getLocalTimeFromDate(gm->getShareBoostRecoverDate());
    const std::string message =
        at ? formatText(TEXT_AD_BOOST_UNAVAILABLE, at->tm_hour, at->tm_min, at->tm_sec)
           : formatText(TEXT_AD_BOOST_UNAVAILABLE, 0, 0, 0);
    scene->openDialog({.title = TEXT_AD_BOOST_NAME, .message = message}, nullptr, nullptr);
}

// Shared by the two ways a video can fail: none is ready when OK is pressed, or playback breaks
// off later.
void PowerupLayer::videoAdFailed() {
    Native_AlertView("", "動画再生に失敗しました", "OK", nullptr);
    if (TabContext* scene = getContext())
        scene->closeDialog();
}

void PowerupLayer::adWatchedCallback(Node*) {
    // The dialog stays while the video plays: a second press must not report the playing video
    // as failed (the host answers "not ready" while it plays).
    if (Native_AdMovieIsPlaying())
        return;
    if (!Native_AdCanGetInsentive()) {
        videoAdFailed();
        return;
    }
    // The host may answer after this layer is gone. The weak pointer then no longer locks, scene()
    // gives null, and the answers below leave the dialog and the boost alone.
    const std::weak_ptr<PowerupLayer*> weak = self_;
    const auto scene = [weak]() -> TabContext* {
        const std::shared_ptr<PowerupLayer*> layer = weak.lock();
        return layer ? (*layer)->getContext() : nullptr;
    };
    Native_AdInsentiveShow(
        [scene](int) {
            Native_Print("incentive_callback_start\n");
            if (TabContext* home = scene()) {
                // The dialog is closed before the boost is started.
                home->closeDialog();
                home->startShareBoostCallback();
            }
            Native_Print("incentive_callback_end\n");
        },
        [scene] {
            Native_Print("incentive_closed_callback_start\n");
            // Ending without the reward only closes the dialog; no boost starts on this path.
            if (TabContext* home = scene())
                home->closeDialog();
            Native_Print("incentive_closed_callback_end\n");
        },
        // A video that fails to play ends like a missing one: the host's alert, and the dialog goes.
        [weak] {
            if (const std::shared_ptr<PowerupLayer*> layer = weak.lock())
                (*layer)->videoAdFailed();
        });
    // Counts the request to show a video, whatever comes of it; the early returns above are not
    // counted.
    Native_AnalyticsCustom("AD", "movie", "watch");
}

void PowerupLayer::recommendButtonCallback(Node*) {
    playEffect("se_ok.mp3");
    // Only an absolute http or https address is opened; an empty answer opens the built-in one.
    openRemoteWebView("applylink", DefaultApplyLink);
    Native_AnalyticsSelectContent("recommend_button");
}
