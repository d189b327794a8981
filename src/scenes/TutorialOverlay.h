#pragma once
// The first-run tutorial over the home scene: four pages that slide up over the screen, each one
// waiting until the player has done what the page before asked. It holds the powerup and status
// tabs back until the tutorial has ended, and calls the tutorial's enemy back when the field has
// stayed empty (see update).
//
// It is no node of its own: its page and the page's menu are children of the home scene, as the
// rest of the screen is. Ownership: made by the home scene, which outlives it. Main thread only.

#include "game/GameManager.h"

namespace engine {
class Menu;
class Node;
class Sprite;
}  // namespace engine

class HomeScene;

class TutorialOverlay {
public:
    explicit TutorialOverlay(HomeScene& scene) : scene_(scene) {}

    /// Holds back the powerup and status tabs until the tutorial has ended.
    void init();
    /// Opens the page of the current state once its condition holds and neither a page nor the
    /// dialog is shown. At steps 2 and 3 an enemy is called back when the field has stayed empty
    /// for 3 s of unpaused play (the tutorial's only enemy may have gone for good).
    void update(float dt);
    /// Slides page n up over the screen and pauses the game around it.
    void open(TutorialState n);
    /// The page's OK button: slides it away and advances the tutorial.
    void close(engine::Node* sender);
    bool isOpen() const { return panel_ != nullptr; }
    engine::Sprite* getPanel() const { return panel_; }

private:
    void bringBackEnemy(TutorialState state, float dt);

    HomeScene& scene_;
    engine::Sprite* panel_ = nullptr;
    engine::Menu* menu_ = nullptr;
    bool closing_ = false;  // a page is sliding away; its OK button is dead
    float enemyWait_ = 0;   // seconds the tutorial has waited on an empty field
};
