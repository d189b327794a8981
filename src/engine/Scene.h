#pragma once
// The root of a tree that the Director runs. A scene ignores its anchor point and has the design
// size. Main thread only.

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace engine
