#pragma once
// Reference counting for engine objects. An object starts with one reference, owned by whoever
// created it; create() functions hand that reference to the autorelease pool, which the Director
// drains once at the end of every frame. So a node made with create() and not added to a parent
// (or retained) is deleted at the end of the frame. Containers (a parent's children, a running
// action list, the event dispatcher) retain what they hold. Main thread only.

#include <cstdint>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    /// Drops one reference; the object is deleted when none is left.
    void release();
    /// Releases one reference when the current pool is drained.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    uint32_t refCount_ = 1;
};

/// Retains on construction and releases on destruction: keeps an object alive across a call
/// that may drop the last other reference (a handler that removes its own node).
class RefGuard {
public:
    explicit RefGuard(Ref* r) : r_(r) {
        if (r_)
            r_->retain();
    }
    ~RefGuard() {
        if (r_)
            r_->release();
    }
    RefGuard(const RefGuard&) = delete;
    RefGuard& operator=(const RefGuard&) = delete;

private:
    Ref* r_;
};

/// Holds one reference while set; copies retain, destruction releases.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_)
            p_->retain();
    }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    RefPtr& operator=(RefPtr o) noexcept {
        swapPtr(p_, o.p_);
        return *this;
    }
    ~RefPtr() {
        if (p_)
            p_->release();
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }

private:
    template <class U>
    static void swapPtr(U*& a, U*& b) {
        U* t = a;
        a = b;
        b = t;
    }
    T* p_ = nullptr;
};

}  // namespace engine
