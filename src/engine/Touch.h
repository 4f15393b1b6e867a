#pragma once
// One finger (or the mouse). Locations are in design units, y up, in the running scene's
// space (= world space), as the front end injected them.
#include "engine/Ref.h"
#include "engine/ValueTypes.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // location - previous location
    Vec2 getDelta() const { return location_ - previous_; }

    // Engine use: a new position of the same touch.
    void moveTo(const Vec2& location) { previous_ = location_; location_ = location; }

protected:
    Touch() = default;

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

}  // namespace engine
