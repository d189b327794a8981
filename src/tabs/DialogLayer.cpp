/*
 * Builds the modal card from a content description, passes button presses on to the caller's
 * callbacks and takes the card down again. open, updateView and openWall differ in the Frame they
 * hand to build, which clears the earlier content before it lays out the new. A normal close has
 * two stages: open_ goes false at once, and procClose removes the nodes when the pop-out ends.
 * procClose also raises contentSerial_, by which close and a late share answer can tell whether
 * the content they began with is still there.
 */
#include "tabs/DialogLayer.h"

#include <cmath>
#include <utility>

#include "bridge/Native.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "game/GameManager.h"
#include "toolkit/Format.h"
#include "toolkit/NodeHelpers.h"
#include "toolkit/SceneManager.h"
#include "toolkit/Sound.h"
#include "toolkit/Texts.h"

using engine::Label;
using engine::MenuItem;
using engine::Node;
using engine::TextHAlignment;
using engine::Vec2;

namespace {

const Vec2 kMiddle{0.5f, 0.5f};
const Vec2 kScreenCentre{320, 568};
const engine::Color3B kTextColour = engine::Color3B::black();

// Takes the pointer by reference so that the member itself is cleared; a second call on the same
// member then does nothing.
template <class T>
void removeNode(T*& node) {
    if (node != nullptr) {
        node->removeFromParentAndCleanup(true);
        node = nullptr;
    }
}

}  // namespace

DialogLayer* DialogLayer::create() {
    auto* layer = new DialogLayer();
    if (layer->init()) {
        // The new layer goes to the autorelease pool, so the caller has to add it to a parent or
        // retain it to keep it.
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool DialogLayer::init() {
    if (!Layer::init())
        return false;
    setVisible(false);
    open_ = false;
    return true;
}

Node* DialogLayer::open(const Content& content, Callback mainCallback, Callback closeCallback) {
    build(Frame{}, content, std::move(mainCallback), std::move(closeCallback));
    return getTopNode();
}

void DialogLayer::updateView(const Content& content, Callback mainCallback, Callback closeCallback) {
    Frame frame;
    frame.animate = false;
    build(frame, content, std::move(mainCallback), std::move(closeCallback));
}

Node* DialogLayer::openWall(const std::string& picture, ButtonType /*buttonType*/, Callback mainCallback,
                            Callback closeCallback) {
    Frame frame;
    frame.type = DialogType::WALL;
    frame.card = picture;
    // A scale other than 1.0 makes build put the card into cardFrame_.
    frame.cardScale = 1.3f;
    frame.withCloseButton = false;
    Content content;
    content.buttonType = ButtonType::OK;  // a wall always offers OK, whatever the caller asks
    build(frame, content, std::move(mainCallback), std::move(closeCallback));
    return getTopNode();
}

void DialogLayer::build(const Frame& f, const Content& c, Callback mainCallback, Callback closeCallback) {
    // Must come first: it removes the old nodes and nulls their pointers, and the tests of
    // priceLabel_ further down rely on that.
    procClose();
    dialogType_ = f.type;

    // The pop animations scale the card to fixed sizes (ending at 1.0); a card shown larger sits
    // in a frame of its own scale, so that it settles at that size instead of falling back to 1.0.
    Node* cardParent = this;
    Vec2 cardPosition = kScreenCentre;
    if (f.cardScale != 1.0f) {
        cardFrame_ = Node::create();
        cardFrame_->setPosition(kScreenCentre);
        cardFrame_->setScale(f.cardScale);
        addChild(cardFrame_, 0);
        cardParent = cardFrame_;
        cardPosition = Vec2(0, 0);
    }
    background_ = createSprite(cardParent, f.card, 0, kMiddle, cardPosition);
    // In this case the callbacks just passed in are dropped, while open and openWall still return
    // the dialog node. Callers can tell the outcome from isOpen, not from the returned pointer.
    if (background_ == nullptr) {
        engine::log("dialog: no card image \"" + f.card + "\"; the dialog stays closed");
        return;
    }
    const float w = background_->getContentSize().width;
    const float h = background_->getContentSize().height;

    if (f.withCloseButton) {
        MenuItem* item = createMenuItemImage(
            "dialog_close_button.png", [this](Node*) { closeButtonPressed(); }, kMiddle, Vec2(w, h));
        closeButtonMenu_ = createMenu(background_, item, nullptr, nullptr, 3, Vec2(0, 0), Vec2(0, 0));
    }

    if (!c.picture.empty()) {
        // The anchor is the middle of the lower edge, so a scaled picture grows upward from y 300
        // and stays clear of the title below it.
        picture_ = createSprite(background_, c.picture, 1, Vec2(0.5f, 0), Vec2(w / 2, 300));
        if (picture_ != nullptr)
            picture_->setScale(c.pictureScale);
    }

    titleLabel_ =
        createLabel(background_, c.title, 30, TextHAlignment::CENTER, 2, Vec2(0.5f, 0), Vec2(w / 2, 262));
    titleLabel_->setDimensions(std::trunc(w - 20), 0);
    titleLabel_->setColor(kTextColour);

    charaType_ = c.charaType;
    if (charaType_ == CharaType::HERO) {
        unitIcon_ = createSprite(background_, "dialog_unit_icon.png", 1, Vec2(0, 0), Vec2(30, 185));
        Vec2 at(30, 185);
        // If the icon's image is missing, its size counts as 0 and the price starts at the icon's
        // own place, at (30, 177).
        float iw = 0, ih = 0;
        if (unitIcon_ != nullptr) {
            unitIcon_->setScale(0.8f);
            at = unitIcon_->getPosition();
            iw = unitIcon_->getContentSize().width;
            ih = unitIcon_->getContentSize().height;
        }
        priceLabel_ = createLabel(background_, ": " + getCommaStringFromNumber(c.price) + TEXT_UNIT, 32,
                                  TextHAlignment::LEFT, 2, Vec2(0, 0.5f), at);
        priceLabel_->setPosition(at.x + iw, at.y + ih / 2 - 8);
        priceLabel_->setColor(kTextColour);
        // A price past about 10^15 is wider than the dialog: it shrinks to stay inside.
        priceLabel_->setShrinkToWidth(w - 30 - priceLabel_->getPositionX());
    }

    // y runs down the card. With a price, the sub-text is centred at 190 - 17 = 173 and the
    // message starts at 173 - 22 = 151; without a sub-text the message starts at 190. Without a
    // price the same steps begin at 230 and give 213 and 191.
    float y = priceLabel_ != nullptr ? 190.0f : 230.0f;
    if (!c.subText.empty()) {
        y -= 17;
        subTextLabel_ =
            createLabel(background_, c.subText, 24, TextHAlignment::LEFT, 2, Vec2(0, 0.5f), Vec2(30, y));
        subTextLabel_->setColor(kTextColour);
        y -= 17 + 5;
    }

    messageLabel_ = createLabel(background_, c.message, 26, TextHAlignment::LEFT, 2, Vec2(0, 1), Vec2(30, y));
    messageLabel_->setDimensions(400, 120);
    messageLabel_->setColor(kTextColour);

    buildButton(c.buttonType, w);

    // Stored after procClose has run, since procClose clears closeCallback_ and would wipe a value
    // stored earlier.
    mainCallback_ = std::move(mainCallback);
    closeCallback_ = std::move(closeCallback);
    setVisible(true);
    open_ = true;

    if (f.animate) {
        background_->runAction(getSceneManager()->getDialogOpenScaleAction(background_));
    }
}

void DialogLayer::buildButton(ButtonType type, float w) {
    std::string image;
    Vec2 at(w / 2, 40);
    // BUY and OK use this position and action as they are; the other cases replace what differs.
    std::function<void(Node*)> pressed = [this](Node*) { mainButtonPressed(); };
    switch (type) {
        case ButtonType::NONE:
            return;
        case ButtonType::BUY:
            image = "dialog_buy_button.png";
            break;
        case ButtonType::BUY_LOCKED:
            image = "dialog_buy_locked_button.png";
            // The locked button gets no action, and its menu is disabled below as well.
            pressed = nullptr;
            break;
        case ButtonType::TWITTER:
            image = "twitter_button.png";
            at = Vec2(w / 2, 70);
            pressed = [this](Node*) { twitterButtonPressed(); };
            break;
        case ButtonType::OK:
            image = "dialog_ok_button.png";
            break;
    }
    // Reached only by a value outside the enum, such as 4. The card still opens, just without an
    // action button.
    if (image.empty()) {
        engine::log("dialog: unknown button type " + std::to_string(static_cast<int>(type)));
        return;
    }
    MenuItem* item = createMenuItemImage(image, pressed, kMiddle, at);
    if (type == ButtonType::TWITTER)
        item->setTag(1);
    mainButtonMenu_ = createMenu(background_, item, nullptr, nullptr, 3, Vec2(0, 0), Vec2(0, 0));
    if (type == ButtonType::BUY_LOCKED)
        mainButtonMenu_->setEnabled(false);
}

void DialogLayer::close(bool callCloseCallback) {
    if (!open_)
        return;
    // Remembers which content is being closed. If it is 7 here and a callback opens another
    // dialog, build's procClose makes it 8, and the pop-out below is skipped.
    const uint64_t serial = contentSerial_;
    if (callCloseCallback) {
        // Taken out of the member before anything is called: a callback that calls close(true)
        // again finds it empty and does not run twice, and a closing handler that rebuilds the
        // dialog cannot swap it for another.
        Callback cb = std::exchange(closeCallback_, nullptr);
        if (Callback closing = closingHandler_)
            closing(getTopNode());
        if (cb)
            cb(getTopNode());
    }
    // The close callback may have opened other content; that one stays.
    if (contentSerial_ == serial)
        procCloseWithAnim();
}

void DialogLayer::procCloseWithAnim() {
    if (!open_)
        return;
    // Cleared before the animation starts, because the button handlers test this flag while the
    // card is still visible.
    open_ = false;
    closeCallback_ = nullptr;
    if (mainButtonMenu_ != nullptr)
        mainButtonMenu_->setEnabled(false);
    if (closeButtonMenu_ != nullptr)
        closeButtonMenu_->setEnabled(false);
    if (background_ == nullptr) {
        procClose();
        return;
    }
    auto* popOut = getSceneManager()->getDialogCloseScaleAction(background_);
    // The sequence runs on the card itself. A rebuild during the pop-out removes that card with
    // cleanup and so ends the pending procClose too; run on the dialog, it would later wipe the
    // new content.
    background_->runAction(
        engine::Sequence::create(popOut, engine::CallFunc::create([this] { procClose(); })));
}

void DialogLayer::procClose() {
    // Children go before the card, and the card before its frame. Removing a parent first could
    // free nodes whose pointers are still used in the lines below.
    removeNode(closeButtonMenu_);
    removeNode(picture_);
    removeNode(unitIcon_);
    removeNode(priceLabel_);
    removeNode(titleLabel_);
    removeNode(subTextLabel_);
    removeNode(messageLabel_);
    removeNode(mainButtonMenu_);
    removeNode(background_);
    removeNode(cardFrame_);
    closeCallback_ = nullptr;
    setVisible(false);
    open_ = false;
    // The only place where the serial changes; build raises it through its opening call of
    // procClose.
    ++contentSerial_;
}

void DialogLayer::mainButtonPressed() {
    if (open_)
        callMainCallback(getTopNode());
}

// Does not test open_ itself; mainButtonPressed does that for presses on the button.
void DialogLayer::callMainCallback(Node* sender) {
    Callback cb = mainCallback_;  // the callback may rebuild the dialog and with it this one
    if (cb)
        cb(sender);
}

void DialogLayer::closeButtonPressed() {
    if (!open_)
        return;
    playEffect("se_dakudaku.mp3");
    close(true);
}

void DialogLayer::twitterButtonPressed() {
    if (!open_)
        return;
    playEffect("se_ok.mp3");
    const std::string text = getTextShare(getGameManager()->getTotalHeroNum());
    const std::string image = getShareImageName(0);
    // What was on screen when the player shared: a later answer must not confirm anything else.
    std::weak_ptr<DialogLayer*> dialog = self_;
    const uint64_t serial = contentSerial_;
    Callback shared = mainCallback_;
    // The answer may come after the dialog is gone, so the lambda captures no plain this. self_
    // dies with the dialog, and lock then yields null.
    Native_TwitterPost(text, image, "", [dialog, serial, shared] {
        std::shared_ptr<DialogLayer*> alive = dialog.lock();
        if (alive && (*alive)->open_ && (*alive)->contentSerial_ == serial) {
            if (shared)
                shared((*alive)->getTopNode());
        } else {
            engine::log(
                "dialog: a share succeeded after its dialog was closed or replaced; "
                "its action is not run");
        }
        // Reported for every share that succeeds, whether or not the main callback was still run.
        Native_AnalyticsShareTwitter("dialog");
    });
}

void DialogLayer::playAnimationOfNoMoney() {
    playShortage(priceLabel_);
}

void DialogLayer::playAnimationOfFullPossess() {
    playShortage(subTextLabel_);
}

void DialogLayer::playShortage(Label* label) {
    // The label is missing when the content had no price or no sub-text; then there is nothing to
    // flash.
    if (label == nullptr)
        return;
    label->stopAllActions();
    // Back to the colour the label was built with, not the one it shows now: a flash cut short by
    // the next one would leave the text red for good.
    const engine::Color3B colour = kTextColour;
    auto* once =
        engine::Sequence::create(engine::Spawn::create(engine::TintTo::create(0.2f, engine::Color3B::red()),
                                                       engine::ScaleTo::create(0.2f, 1.0f, 1.2f)),
                                 engine::Spawn::create(engine::TintTo::create(0.2f, colour),
                                                       engine::ScaleTo::create(0.2f, 1.0f, 1.0f)));
    // One round takes 0.2 s out and 0.2 s back, so the three rounds last 1.2 s.
    label->runAction(engine::Repeat::create(once, 3));
}
