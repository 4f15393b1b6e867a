#include "engine/EventListener.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

}  // namespace engine

namespace engine {

EventListenerKey* EventListenerKey::create() {
    auto* l = new EventListenerKey();
    l->autorelease();
    return l;
}

}  // namespace engine
