#pragma once
// One finger (or the mouse) on the screen, in design points. The same Touch object follows a
// touch from began to ended or cancelled. Main thread only.

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    Vec2 getLocation() const { return location_; }
    void setLocation(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

private:
    Touch() = default;
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

}  // namespace engine
