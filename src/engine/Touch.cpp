/*
 * Creates autoreleased touch objects.
 */
#include "engine/Touch.h"

namespace engine {

// All three positions start equal, so no movement exists before setLocation.
Touch* Touch::create(int id, const Vec2& location) {
    auto* t = new Touch();
    t->id_ = id;
    t->location_ = t->previous_ = t->start_ = location;
    t->autorelease();
    return t;
}

}  // namespace engine
