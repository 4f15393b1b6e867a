#pragma once
// Intrusive reference counting and the per-frame autorelease pool.
//
// Every engine object (nodes, actions, textures, listeners) derives from Ref. A new object
// starts with a count of 1 owned by its creator. X::create(...) functions return objects
// that are already autoreleased: the pool releases them once at the end of the current
// frame (Director::mainLoop), so an object that nobody retained by then is freed.
//   addChild retains the child, removal releases it; a running action retains its target;
//   the action manager retains running actions; the event dispatcher retains listeners.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Decrements the count and deletes the object when it reaches 0.
    void release();
    // Adds the object to the current autorelease pool; returns this.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return refCount_; }

    // Number of Ref objects alive in the process (for leak checks in tests).
    static long liveObjectCount();

protected:
    Ref();

private:
    unsigned int refCount_ = 1;
};

// Objects waiting for their deferred release. One process-wide pool, drained by the
// Director at the end of each frame (and by Director::reset()).
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void addObject(Ref* object);
    // Releases every pooled object once (objects added while clearing are released too).
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    bool clearing_ = false;
};

// A small owning pointer for engine objects: retains on copy/assign, releases on reset.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit on purpose
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(const RefPtr& o) { RefPtr tmp(o); std::swap(p_, tmp.p_); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept { RefPtr tmp(std::move(o)); std::swap(p_, tmp.p_); return *this; }
    RefPtr& operator=(T* p) { RefPtr tmp(p); std::swap(p_, tmp.p_); return *this; }
    void reset() { RefPtr tmp; std::swap(p_, tmp.p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const T* p) const { return p_ == p; }

private:
    T* p_ = nullptr;
};

// Helper for create() functions: new T(args...), then init(); returns it autoreleased,
// or deletes it and returns nullptr when init() fails.
//   static MyLayer* create() { return engine::createAutoreleased<MyLayer>(); }
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    if (object->init()) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine

// The classic create() boilerplate for classes with a default constructor and a bool init()
// (works with a protected constructor):   class Title : public engine::Layer { public:
//                                              ENGINE_CREATE_FUNC(Title) bool init() override; ... };
#define ENGINE_CREATE_FUNC(Type)      \
    static Type* create() {           \
        Type* object = new Type();    \
        if (object->init()) {         \
            object->autorelease();    \
            return object;            \
        }                             \
        delete object;                \
        return nullptr;               \
    }
