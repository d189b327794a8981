#pragma once
// What the tabs and the field ask of the screen that hosts them: the one dialog, the pause of the
// footer and the current tab, the photo viewer, the tab badges, the start of a share boost, the
// music that fits the state, and the enemy's two outcomes. The home scene implements it; the tabs
// and the field hold a non-owning pointer to it (BaseLayer::getContext), so no floor below the
// scenes names the scene itself.
//
// The host outlives every tab it hands itself to. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "tabs/DialogLayer.h"

namespace engine {
class Node;
}  // namespace engine

class TabContext {
public:
    using Callback = DialogLayer::Callback;

    // --- The dialog: the only way to open it ---
    /// Opens the dialog over a dimmed, paused screen. The close callback runs after the pause and
    /// the dimming are lifted.
    virtual void openDialog(const DialogLayer::Content& content, Callback mainCallback,
                            Callback closeCallback) = 0;
    virtual void openWallDialog(const std::string& picture, ButtonType buttonType, Callback mainCallback) = 0;
    /// Replaces the content in place (no animation; dimming and pause unchanged; no close callback).
    virtual void updateDialog(const DialogLayer::Content& content, Callback mainCallback) = 0;
    /// Closes the dialog with its close callback, if it is open.
    virtual void closeDialog() = 0;
    virtual DialogLayer* getDialog() const = 0;

    // --- Pause of the footer and the current tab ---
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;

    /// Shows photo i (0..11) over everything.
    virtual void showPhoto(int index) = 0;
    virtual void showNewItemBadgeWithGenerator(int generator) = 0;
    virtual void showNewItemBadgeWithPowerupItem(int stage, int item) = 0;
    virtual void hideNewItemBadge() = 0;
    /// The powerup tab granted a share boost.
    virtual void startShareBoostCallback() = 0;
    /// The looping music that fits the state: boost, enemy, or the main theme.
    virtual void playBgm() = 0;

    // --- The enemy on the field ---
    /// The enemy's blow landed; returns the heroes taken.
    virtual uint64_t enemyAttackdCallback() = 0;
    /// The player drove the enemy off; returns the bonus heroes.
    virtual uint64_t enemyKillCallback() = 0;

protected:
    ~TabContext() = default;
};
