#pragma once
// The home scene's header: "header.png" along the top edge with the heroes owned, the heroes per
// second (yellow and pulsing during a boost) and, while the game cannot save, "セーブ オフ". The
// texts are rebuilt only when what they show changes, so update() may run every frame.
//
// It is no node of its own: the header sprite is a child of the scene it is built on, and the
// pointers here are non-owning. Main thread only.

#include <cstdint>

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

class HomeHeader {
public:
    /// Adds the header to `scene` (z-order 4, global z-order 1; its labels above it).
    void build(engine::Node* scene);
    /// Rewrites the counters and the saving-off notice from the game state, where they changed.
    void update();
    void prodSpeedAnimationStart();
    void prodSpeedAnimationEnd();

    engine::Sprite* getHeader() const { return header_; }
    engine::Label* getHeroLabel() const { return heroLabel_; }
    engine::Label* getSpeedLabel() const { return speedLabel_; }

private:
    engine::Sprite* header_ = nullptr;
    engine::Label* heroLabel_ = nullptr;
    engine::Label* speedLabel_ = nullptr;
    engine::Label* savingOffLabel_ = nullptr;  // says so while the game cannot save
    // What the header shows now.
    bool shownSaving_ = true;
    bool shownValid_ = false;
    uint64_t shownHeroNum_ = 0;
    double shownSpeed_ = 0;
};
