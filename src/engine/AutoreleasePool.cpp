#include "engine/AutoreleasePool.h"

#include "engine/Ref.h"

namespace engine {

AutoreleasePool* AutoreleasePool::getInstance() {
    // Never destroyed, so objects still pending at exit stay reachable instead of leaking.
    static auto* pool = new AutoreleasePool();
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    objects_.push_back(object);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> pending;
    pending.swap(objects_);
    for (Ref* r : pending)
        r->release();
}

}  // namespace engine
