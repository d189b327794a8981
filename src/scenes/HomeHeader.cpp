/*
 * Shows the hero count, the production speed and a saving notice over the scene. build() creates
 * the labels and must run first, because the other methods use them directly. update() asks the
 * game and save managers for the current values and compares them with the shown copies. The boost
 * animation changes only the colour, scale and actions of the speed label, so update() can rewrite
 * its text meanwhile.
 */
#include "scenes/HomeHeader.h"

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "game/GameManager.h"
#include "persistence/SaveManager.h"
#include "toolkit/DesignSize.h"
#include "toolkit/Format.h"
#include "toolkit/NodeHelpers.h"
#include "toolkit/Texts.h"

using engine::Vec2;

namespace {

const char* const kFont = "fonts/yasashisa_gothic_bold_font.ttf";
// The plate behind the hero count in header.png is 380 points wide, less a margin at each end.
constexpr float kHeroPlateTextWidth = 348;
// The speed's plate is 260 points wide; the boost pulses the label to 1.2 times its size.
constexpr float kSpeedPlateTextWidth = 260 / 1.2f;
const Vec2 kMiddle{0.5f, 0.5f};

}  // namespace

void HomeHeader::build(engine::Node* scene) {
    header_ = createSprite(scene, "header.png", 4, Vec2(0, 1), Vec2(0, kDesignHeight));
    // Global z-order outranks the order in the tree, so the labels need their own value of 2 to be
    // drawn over this sprite.
    header_->setGlobalZOrder(1.0f);
    const engine::Size hs = header_->getContentSize();

    heroLabel_ = createTTFLabel(header_, kFont, TEXT_UNIT, 28, engine::TextHAlignment::CENTER, 5, kMiddle,
                                Vec2(hs.width * 0.5f, hs.height * 0.7f));
    heroLabel_->setGlobalZOrder(2.0f);
    heroLabel_->setColor(engine::Color3B::white());
    heroLabel_->setShrinkToWidth(kHeroPlateTextWidth);
    speedLabel_ = createTTFLabel(header_, kFont, "/秒", 20, engine::TextHAlignment::CENTER, 5, kMiddle,
                                 Vec2(hs.width * 0.5f, hs.height * 0.25f));
    speedLabel_->setGlobalZOrder(2.0f);
    speedLabel_->setColor(engine::Color3B::white());
    // The limit is about 216.7 points, so at the pulse's peak of 1.2 the text is at most 260 wide.
    speedLabel_->setShrinkToWidth(kSpeedPlateTextWidth);
    savingOffLabel_ = createTTFLabel(header_, kFont, "", 18, engine::TextHAlignment::LEFT, 2, Vec2(0, 1),
                                     Vec2(8, hs.height - 4));
    savingOffLabel_->setName("saving_off");
    savingOffLabel_->setGlobalZOrder(2.0f);
    savingOffLabel_->setColor(engine::Color3B(255, 96, 96));
}

void HomeHeader::update() {
    GameManager* gm = getGameManager();
    const bool saving = getSaveManager()->isSaving();
    // shownSaving_ starts as true and the label starts empty, so the first call writes here only
    // if saving is off.
    if (saving != shownSaving_) {
        savingOffLabel_->setString(saving ? "" : "セーブ オフ");
        shownSaving_ = saving;
    }
    // Runs every frame: the texts are rebuilt only when the numbers behind them change.
    const uint64_t heroes = gm->getCurrentHeroNum();
    // Until shownValid_ is set, both counters are written whatever their value; a count of 0 would
    // otherwise equal the initial copy and leave the placeholder standing.
    if (!shownValid_ || heroes != shownHeroNum_) {
        heroLabel_->setString(getCommaStringFromNumber(heroes) + " " + TEXT_UNIT);
        shownHeroNum_ = heroes;
    }
    const double speed = gm->getTotalHeroProdSpeed();
    if (!shownValid_ || speed != shownSpeed_) {
        speedLabel_->setString(formatText("%s /秒", getCommaStringFromNumber(speed)));
        shownSpeed_ = speed;
    }
    shownValid_ = true;
}

void HomeHeader::prodSpeedAnimationStart() {
    // A second start replaces the running pulse instead of adding another one.
    speedLabel_->stopAllActions();
    speedLabel_->setColor(engine::Color3B::yellow());
    speedLabel_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.25f, 1.2f), engine::ScaleTo::create(0.25f, 1.0f))));
}

void HomeHeader::prodSpeedAnimationEnd() {
    speedLabel_->stopAllActions();
    speedLabel_->setColor(engine::Color3B::white());
    // The stop can catch the label anywhere between 1.0 and 1.2 times its size.
    speedLabel_->setScale(1.0f);
}
