#include "engine/Ref.h"

#include <algorithm>

#include "engine/platform/Platform.h"

namespace engine {
namespace {
long g_live = 0;
}

Ref::Ref() { ++g_live; }

Ref::~Ref() { --g_live; }

long Ref::liveObjectCount() { return g_live; }

void Ref::retain() { ++refCount_; }

void Ref::release() {
    if (refCount_ == 0) {
        log("engine: release of an object that is already freed");
        return;
    }
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (object) objects_.push_back(object);
}

void AutoreleasePool::clear() {
    // Objects released now may autorelease others in their destructors: loop until empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
