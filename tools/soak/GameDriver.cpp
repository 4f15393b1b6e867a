/*
 * Plays the game without a window by feeding SDL events to an offscreen front end, one sixtieth of
 * a second a frame. Gestures do not act at once: they put actions into a queue with one slot per
 * frame, and frame() runs the front slot before it advances the front end. Other methods read the
 * running scene to tell whether input would be taken and which buttons can be pressed, and ask the
 * solver for moves that swipeMove turns into gestures. start() has to succeed before frames are
 * run, since they use the front end it makes.
 */
#include "GameDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/RandomSource.h"
#include "data/DataManager.h"
#include "programs/KitTexts.h"
#include "platform/local_kit/LocalServicesKit.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SqliteKeyValueStore.h"
#include "scenes/GameApp.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"
#include "core/GameLogicManager.h"
#include "ui/GenericMessageBox.h"
#include "ui/GenericMessageBoxSmall.h"

using namespace engine;

namespace soak {
namespace {

bool shownWithAncestors(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// A hidden node cuts off its whole branch, while a disabled item is only left out itself and its
// children are still visited.
void collectButtons(Node* n, std::vector<MenuItem*>& out) {
    if (!n->isVisible()) return;
    if (auto* item = dynamic_cast<MenuItem*>(n)) {
        if (item->isEnabled()) out.push_back(item);
    }
    for (Node* child : n->getChildren()) collectButtons(child, out);
}

// A message box that is open (not closing) among the layer's children.
bool hasOpenBox(Node* layer) {
    for (Node* child : layer->getChildren()) {
        if (auto* box = dynamic_cast<GenericMessageBoxSmall*>(child); box && !box->killed && box->isVisible()) return true;
        if (auto* box = dynamic_cast<GenericMessageBox*>(child); box && !box->killed && box->isVisible()) return true;
    }
    return false;
}

}  // namespace

// The sizes are read from config_, not from the moved-from parameter, so config_ must be declared
// before them. They later follow turn(), while config_ keeps the starting size.
GameDriver::GameDriver(DriverConfig config) : config_(std::move(config)), width_(config_.width), height_(config_.height) {}

// A driver that was never started has no front end, hence the check.
GameDriver::~GameDriver() {
    // The application goes first (its scenes are released by the front end's reset),
    // then the kit, which the front end must stop using before it goes.
    if (frontEnd_) frontEnd_->setServicesKit(nullptr);
    app_.reset();
    frontEnd_.reset();
    kit_.reset();
}

bool GameDriver::start() {
    corvanta::sdl::FrontEndConfig fe;
    fe.offscreen = true;
    fe.windowWidth = config_.width;
    fe.windowHeight = config_.height;
    fe.dataDir = config_.dataDir;
    fe.resourceDir = config_.resourceDir;
    fe.language = config_.language;
    fe.mute = config_.mute;
    // Seeded before the front end and the application are made, so that draws from this random
    // source during launch repeat with the same seed.
    seedRunRandom(config_.seed);
    frontEnd_ = std::make_unique<corvanta::sdl::SdlFrontEnd>(fe);
    if (!frontEnd_->start()) return false;
    // The kit works on the front end's own database, so it is made after the front end has
    // started, and it is set before launch so that it is in place for the first scene.
    kit_ = corvanta::local_kit::makeLocalServicesKit(frontEnd_->store().database(), corvanta::programs::kitTexts());
    frontEnd_->setServicesKit(kit_.get());
    app_ = std::make_unique<GameApp>();
    return frontEnd_->launch(*app_);
}

void GameDriver::frame() {
    if (!schedule_.empty()) {
        // The slot is taken off the queue before its actions run. An action may then call at()
        // itself: index 0 means the next frame, and the list being walked does not change.
        std::vector<std::function<void()>> now = std::move(schedule_.front());
        schedule_.pop_front();
        for (auto& action : now) action();
    }
    // Read after the actions, so that a change of state caused by an event they sent counts for
    // this frame.
    const bool foreground = !frontEnd_->inBackground();
    frontEnd_->frame(1.0f / 60);
    ++frames_;
    if (foreground) ++foregroundFrames_;
}

bool GameDriver::inBackground() const { return frontEnd_->inBackground(); }

// Index 0 is the next frame to run. Missing slots are filled with empty ones: with 2 frames
// queued, at(4) makes the queue 5 long and slots 2 and 3 do nothing. Actions in one slot run in
// the order they were added.
void GameDriver::at(size_t index, std::function<void()> action) {
    if (schedule_.size() <= index) schedule_.resize(index + 1);
    schedule_[index].push_back(std::move(action));
}

void GameDriver::send(const SDL_Event& e) { frontEnd_->handleEvent(e); }

// Design points have y going up, window pixels y going down. With a visible size of 1280 x 1920
// and a 640 x 960 frame, (320, 480) becomes pixel (160, 720).
SDL_Event GameDriver::mouse(Uint32 type, const Vec2& design) const {
    const Size v = visibleSize();
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(std::lround(design.x * width_ / v.width));
    const int y = static_cast<int>(std::lround((v.height - design.y) * height_ / v.height));
    // SDL_Event is a union, so only the member that belongs to the type is filled. The motion
    // carries the left button's mask, which makes it a drag.
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = 0;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// SDL gives touch positions as fractions of the window, so the frame size is not needed: y 480 of
// 1920 becomes 0.75 from the top.
SDL_Event GameDriver::finger(Uint32 type, SDL_FingerID id, const Vec2& design) const {
    const Size v = visibleSize();
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = design.x / v.width;
    e.tfinger.y = (v.height - design.y) / v.height;
    e.tfinger.pressure = 1;
    return e;
}

SDL_Event GameDriver::window(Uint8 what) const {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Points are turned into pixels when the event is sent, with the frame size of that
// moment, so that input scheduled before a turn still lands where it was aimed.
void GameDriver::tap(const Vec2& design, int holdFrames) {
    // Starting at the queue's end makes gestures follow one another. The release comes at least
    // one frame after the press.
    const size_t start = schedule_.size();
    at(start, [this, design] { send(mouse(SDL_MOUSEBUTTONDOWN, design)); });
    at(start + std::max(1, holdFrames), [this, design] { send(mouse(SDL_MOUSEBUTTONUP, design)); });
}

void GameDriver::swipe(const Vec2& from, const Vec2& to, int steps) {
    const size_t start = schedule_.size();
    steps = std::max(1, steps);
    at(start, [this, from] { send(mouse(SDL_MOUSEBUTTONDOWN, from)); });
    for (int i = 1; i <= steps; ++i) {
        // The last motion lands exactly on the end point, and the release follows a frame later.
        // From x 100 to 220 in 3 steps the motions are at 140, 180 and 220 in frames 1 to 3, with
        // the release in frame 4. At least one step also keeps the division from being by zero.
        const Vec2 p = from + (to - from) * (float(i) / steps);
        at(start + i, [this, p] { send(mouse(SDL_MOUSEMOTION, p)); });
    }
    at(start + steps + 1, [this, to] { send(mouse(SDL_MOUSEBUTTONUP, to)); });
}

void GameDriver::fingerTap(const Vec2& design, int holdFrames) {
    // Alongside whatever runs: from the next frame.
    const SDL_FingerID id = nextFinger_++;
    // Each tap has its own finger id, so overlapping touches stay apart. The finger shifts a
    // little in frame 1, so the release is held back to frame 2 or later.
    at(0, [this, id, design] { send(finger(SDL_FINGERDOWN, id, design)); });
    at(1, [this, id, design] { send(finger(SDL_FINGERMOTION, id, design + Vec2(30, -20))); });
    at(std::max(2, holdFrames), [this, id, design] { send(finger(SDL_FINGERUP, id, design)); });
}

void GameDriver::background(int frames) {
    const size_t start = schedule_.size();
    at(start, [this] { send(window(SDL_WINDOWEVENT_MINIMIZED)); });
    at(start + std::max(1, frames), [this] { send(window(SDL_WINDOWEVENT_RESTORED)); });
}

void GameDriver::turn(int width, int height) {
    // The size changes inside the queued action, together with the frame, so gestures queued
    // earlier are still converted with the old size.
    at(schedule_.size(), [this, width, height] {
        width_ = width;
        height_ = height;
        frontEnd_->resizeFrame(width, height);
    });
}

void GameDriver::wait(int frames) {
    // An empty action in the last slot stretches the queue: with 5 frames queued, wait(10) fills
    // index 14 and the queue is 15 long. The check also keeps a negative count from turning into a
    // huge index.
    if (frames > 0) at(schedule_.size() + size_t(frames) - 1, [] {});
}

Size GameDriver::visibleSize() const { return Director::getInstance()->getVisibleSize(); }

Layer* GameDriver::sceneLayer() const { return GameApp::currentSceneLayer(); }

bool GameDriver::inTransition() const {
    Director* d = Director::getInstance();
    // A scene that is set but not yet running counts as a transition too.
    return d->isInTransition() || d->getNextScene() != nullptr;
}

bool GameDriver::acceptsInput() const {
    if (inTransition()) return false;
    Layer* l = sceneLayer();
    if (!l) return false;
    // A busy scene still takes input while a message box is open, since the box waits for a press.
    if (auto* g = dynamic_cast<Game*>(l)) return !g->busy || hasOpenBox(g);
    if (auto* t = dynamic_cast<Title*>(l)) return !t->busy || hasOpenBox(t);
    if (auto* s = dynamic_cast<StageSelect*>(l)) return !s->isLeaving();
    if (auto* s = dynamic_cast<TimeAttackSelect*>(l)) return !s->isLeaving();
    return false;  // the splash: it leaves by itself
}

std::vector<MenuItem*> GameDriver::pressableButtons() const {
    std::vector<MenuItem*> items;
    Scene* s = Director::getInstance()->getRunningScene();
    if (!s) return items;
    collectButtons(s, items);
    const Size v = visibleSize();
    std::vector<MenuItem*> onScreen;
    for (MenuItem* item : items) {
        const Vec2 c = centreOf(item);
        // Only the centre, the point centreOf gives, has to be on the screen, edges included; a
        // button showing just a corner is left out.
        if (shownWithAncestors(item) && c.x >= 0 && c.y >= 0 && c.x <= v.width && c.y <= v.height) onScreen.push_back(item);
    }
    return onScreen;
}

Vec2 GameDriver::centreOf(const Node* node) const {
    const Size& cs = node->getContentSize();
    return node->convertToWorldSpace(Vec2(cs.width / 2, cs.height / 2));
}

// Only cells with a border code are compared; pieces elsewhere may be anything.
bool GameDriver::solved(const Grid& borders, const Grid& pieces) {
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            if (borders[r][c] != CellCode::NoCell && pieces[r][c] != borders[r][c]) return false;
    return true;
}

// An empty list can mean a game without logic, an invalid board or no solution found; the caller
// cannot tell which.
std::vector<solver::Move> GameDriver::solutionOf(const Game& game, size_t effort) {
    if (!game.gameLogic) return {};
    return solutionOf(game.gameLogic->borders, game.gameLogic->pieces, effort);
}

std::vector<solver::Move> GameDriver::solutionOf(const Grid& borders, const Grid& pieces, size_t effort) {
    if (const std::string why = solver::validate(borders, pieces); !why.empty()) {
        if (std::getenv("SOAK_DEBUG")) std::fprintf(stderr, "solver: invalid board: %s\n", why.c_str());
        return {};
    }
    // A short solution where the weighted search finds one soon, else any solution.
    solver::Options options;
    // Both limits grow with effort: 1000 allows 1000 and 3000 expansions. The fallback below has a
    // fixed limit instead.
    options.maxExpansions = effort;
    options.maxWeightedExpansions = 3 * effort;
    solver::Result r = solver::solve(borders, pieces, options);
    if (r.status != solver::Status::Optimal && r.status != solver::Status::BestKnown)
        r = solver::findAnySolution(borders, pieces, 200000);
    if (std::getenv("SOAK_DEBUG")) std::fprintf(stderr, "solver: %s, %zu moves\n", solver::statusName(r.status), r.moves.size());
    // Checked again because r may now be the fallback's result.
    if (r.status == solver::Status::Optimal || r.status == solver::Status::BestKnown) return r.moves;
    return {};
}

Grid GameDriver::afterMove(Grid pieces, const solver::Move& move) {
    static const int kDr[] = {0, 0, -1, 1}, kDc[] = {-1, 1, 0, 0};  // left, right, up, down
    // Clamped to stay inside the tables. Direction 2 is up, one row less: a piece at row 3, column
    // 2 goes to row 2, column 2.
    const int d = std::clamp(move.direction, 0, 3);
    const int r = move.row + kDr[d], c = move.col + kDc[d];
    if (r < 0 || c < 0 || r >= kBoardSize || c >= kBoardSize) return pieces;
    // The target is overwritten without a look at what it holds, so the move must be legal for
    // this grid. A move off the board has already returned the grid unchanged.
    pieces[r][c] = pieces[move.row][move.col];
    pieces[move.row][move.col] = CellCode::Empty;
    return pieces;
}

void GameDriver::swipeMove(const Game& game, const solver::Move& move) {
    if (!game.boardLayer) return;
    static const Vec2 kStep[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};  // left, right, up, down (y up)
    // The board's place is read now, not when the swipe runs, so the board should be at rest. The
    // swipe covers 120 units in 3 motions of 40.
    const Vec2 from = game.boardLayer->convertToWorldSpace(Game::cellCenter(move.row, move.col));
    const Vec2 to = from + kStep[std::clamp(move.direction, 0, 3)] * 120;
    swipe(from, to, 3);
}

}  // namespace soak
