#pragma once
// The star meter of endless mode: the saved star total (DataManager::coins) shown as a
// bar in four stages towards 20, 50, 100 and 200 stars, each of which unlocks an
// achievement once.
#include <array>

#include "engine/Engine.h"

class StarBar : public engine::Node {
public:
    static constexpr float kLength = 800;  // the full meter, centred on the node's origin
    static constexpr int kMaxCount = 200;

    static StarBar* create();
    bool init() override;

    // Redraws the fill, the markers and the count from `count`.
    void updateMeter();
    // One more star; unlocks the achievement of a threshold reached for the first time.
    void increaseMeterByOne();

    // The filled length (0 to 800) for a number of stars.
    static float fillLength(int stars);

    std::array<engine::Sprite*, 5> markers{};
    engine::Sprite* track = nullptr;
    engine::Sprite* fill = nullptr;
    engine::Label* lblCount = nullptr;
    engine::Label* lblHint = nullptr;
    int count = 0;
    int maxCount = 0;
    bool given20 = false;
    bool given50 = false;
    bool given100 = false;
    bool given200 = false;

protected:
    StarBar() = default;
    friend StarBar* engine::createAutoreleased<StarBar>();
};
