// The one DataManager of the run: its starting state (the default board, stage mode,
// nothing cleared) and the services listener it registers.
#include "data/DataManager.h"

#include "data/ProgressKeys.h"
#include "services/SDKBoxBridge.h"
#include "services/SDKBoxMyPlayListener.h"

namespace {

// The grids a store starts with: a 3 x 3 board holding one piece.
Grid defaultBorders() {
    Grid g = filledGrid(CellCode::NoCell);
    g[1] = {-1, 1, 2, 1, -1, -1};
    g[2] = {-1, 0, 1, 2, -1, -1};
    g[3] = {-1, 1, 2, 1, -1, -1};
    return g;
}

Grid defaultPieces() {
    Grid g = filledGrid(CellCode::NoCell);
    g[1] = {-1, 0, 0, 0, -1, -1};
    g[2] = {-1, 0, 2, 0, -1, -1};
    g[3] = {-1, 0, 0, 0, -1, -1};
    return g;
}

}  // namespace

DataManager* DataManager::getInstance() {
    static DataManager instance;
    return &instance;
}

DataManager::DataManager() {
    mode = GameMode::Stage;
    bgColor = engine::Color3B::BLACK;
    sceneEntry = SceneEntry::Direct;
    version = "1.0.1A";
    borders = defaultBorders();
    pieces = defaultPieces();
    curStage = -1;
    unlockedGroups = progress::kDefaultUnlockedGroups;
    cleared.fill(0);
    achievementFlags.fill(0);
    taBest.fill(progress::kUnloadedTaBest);
    daily = {};
    dailyDay.fill(progress::kDefaultDailyDay);
    dailyMoves.fill(progress::kDefaultDailyMoves);
    // The listener has no state: one object serves the whole run (and any store a test
    // builds), so it is neither leaked nor freed while the kit may still call it.
    static SDKBoxMyPlayListener listener;
    servicesListener = &listener;
    SDKBoxBridge::setPlayListener(servicesListener);
}
