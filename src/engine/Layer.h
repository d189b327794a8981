#pragma once
// A full-screen node for a screen's content: design-sized, anchor point ignored for its position,
// so its origin sits at its position. Subclasses hook the single-touch handlers below into a
// listener of their own (the layer registers none by itself). Main thread only.

#include "engine/Node.h"

namespace engine {

class Event;
class Touch;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    Layer() = default;
};

}  // namespace engine
