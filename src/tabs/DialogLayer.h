#pragma once
// The game's one modal dialog: a card with a picture, a title, an optional price in heroes, an
// optional sub-text, a message and one action button, popped in and out with the scale animations
// of the scene utilities. Every purchase, notice and share prompt is shown with it. The dialog
// decides nothing about the game: its buttons only call back, and the main button never closes it
// (the caller closes it when its action has succeeded).
//
// Ownership: the home scene creates the one instance and adds it to itself; the card is a child
// of the dialog and every other node a child of the card, all owned by the scene graph. The
// dialog forgets a pointer when it removes that node. Both callbacks are owned copies.
//
// Safety rules the callers may rely on:
// - A press reaches a callback only while the dialog is open. A close that has begun disables the
//   menus and drops the close callback at once, so a second tap during the 0.26 s pop-out does
//   nothing.
// - Callbacks run from a local copy, so a callback may rebuild the dialog (updateView), which
//   replaces the stored callbacks and removes the button that was pressed.
// - A share that succeeds later (the host answers through the polling) calls the main callback
//   that was stored when the share began, and only while that same content is still open.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Layer.h"

namespace engine {
class Label;
class Menu;
class Sprite;
}  // namespace engine

enum class DialogType : int32_t { NORMAL = 0, WALL = 1 };
/// Whether the price line (unit icon and price in heroes) is shown.
enum class CharaType : int32_t { NONE = 0, HERO = 1 };
enum class ButtonType : int32_t { NONE = 0, BUY = 1, BUY_LOCKED = 2, TWITTER = 3, OK = 5 };

class DialogLayer : public engine::Layer {
public:
    /// Called with the dialog's top node; an empty callback is never called.
    using Callback = std::function<void(engine::Node*)>;

    /// What a NORMAL dialog shows. An empty picture or sub-text is left out; the price line is
    /// shown for CharaType::HERO only.
    struct Content {
        std::string picture;
        float pictureScale = 1.0f;
        std::string title;
        CharaType charaType = CharaType::NONE;
        uint64_t price = 0;
        std::string subText;
        std::string message;
        ButtonType buttonType = ButtonType::NONE;
    };

    static DialogLayer* create();
    bool init() override;

    /// Told just before a close callback runs (the host lifts its pause and dimming there).
    void setClosingHandler(Callback handler) { closingHandler_ = std::move(handler); }

    /// Opens a NORMAL dialog (card "dialog_bg.png", close button) with the pop-in animation.
    /// Whatever was shown is removed first; its close callback is dropped without being called.
    engine::Node* open(const Content& content, Callback mainCallback, Callback closeCallback);
    /// Rebuilds the dialog at once as a NORMAL dialog with the new content, without animation and
    /// without calling any callback (a price refreshed after a purchase).
    void updateView(const Content& content, Callback mainCallback, Callback closeCallback);
    /// Opens a WALL dialog: the caller's picture at scale 1.3 (also after the pop-in), no close
    /// button, and always the OK button whatever type is passed.
    engine::Node* openWall(const std::string& picture, ButtonType buttonType, Callback mainCallback,
                           Callback closeCallback);
    /// With callCloseCallback, tells the closing handler and calls the close callback (if set);
    /// then pops out. Nothing happens while the dialog is not open.
    void close(bool callCloseCallback);
    /// Runs the main callback (if set) with `sender`, as the main button does.
    void callMainCallback(engine::Node* sender);
    bool isOpen() const { return open_; }
    engine::Node* getTopNode() { return this; }

    /// The shortage animation on the price label (the player cannot pay).
    void playAnimationOfNoMoney();
    /// The same on the sub-text label (the player already holds the maximum).
    void playAnimationOfFullPossess();

    /// Clears the open flag, disables the menus and drops the close callback at once, then pops
    /// the card out (0.26 s) and removes the content.
    void procCloseWithAnim();
    /// Removes the content at once and hides the dialog.
    void procClose();

    // Read access for the home scene and tests.
    DialogType getDialogType() const { return dialogType_; }
    CharaType getCharaType() const { return charaType_; }
    engine::Sprite* getBackground() const { return background_; }
    engine::Sprite* getPicture() const { return picture_; }
    engine::Sprite* getUnitIcon() const { return unitIcon_; }
    engine::Label* getTitleLabel() const { return titleLabel_; }
    engine::Label* getPriceLabel() const { return priceLabel_; }
    engine::Label* getSubTextLabel() const { return subTextLabel_; }
    engine::Label* getMessageLabel() const { return messageLabel_; }
    engine::Menu* getMainButtonMenu() const { return mainButtonMenu_; }
    engine::Menu* getCloseButtonMenu() const { return closeButtonMenu_; }

protected:
    DialogLayer() = default;

private:
    /// The card around the content.
    struct Frame {
        DialogType type = DialogType::NORMAL;
        std::string card = "dialog_bg.png";
        float cardScale = 1.0f;
        bool withCloseButton = true;
        bool animate = true;
    };

    void build(const Frame& frame, const Content& content, Callback mainCallback, Callback closeCallback);
    void buildButton(ButtonType type, float cardWidth);
    void mainButtonPressed();
    void closeButtonPressed();
    void twitterButtonPressed();
    static void playShortage(engine::Label* label);

    engine::Sprite* background_ = nullptr;
    engine::Sprite* picture_ = nullptr;
    engine::Sprite* unitIcon_ = nullptr;
    engine::Label* titleLabel_ = nullptr;
    engine::Label* priceLabel_ = nullptr;
    engine::Label* subTextLabel_ = nullptr;
    engine::Label* messageLabel_ = nullptr;
    engine::Menu* mainButtonMenu_ = nullptr;
    engine::Menu* closeButtonMenu_ = nullptr;
    engine::Node* cardFrame_ = nullptr;  // carries the card's scale when it is not 1.0 (walls)
    Callback mainCallback_;
    Callback closeCallback_;
    Callback closingHandler_;
    DialogType dialogType_ = DialogType::NORMAL;
    CharaType charaType_ = CharaType::NONE;
    bool open_ = false;

    // Changes with every build and every removal of the content: a share answer that arrives
    // later compares it with the value at the start of the share.
    uint64_t contentSerial_ = 0;
    // Dropped with the dialog; pending host answers hold a weak reference to it.
    std::shared_ptr<DialogLayer*> self_ = std::make_shared<DialogLayer*>(this);
};
