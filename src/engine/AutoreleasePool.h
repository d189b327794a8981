#pragma once
// The pool of pending releases that Ref::autorelease fills. One pool lives for the process; the
// Director drains it after each frame. Objects autoreleased while it drains go to the next drain.
// Main thread only.

#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();

    void addObject(Ref* object);
    /// Releases every object added before this call, once per time it was added.
    void clear();

private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
