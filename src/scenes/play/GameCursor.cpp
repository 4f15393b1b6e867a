// Keys in play: the cursor frame on the board, taking hold of a piece and pushing it.
// Every push goes through play(), the path a swipe takes.
#include "core/GameLogicManager.h"
#include "data/DataManager.h"
#include "scenes/play/Game.h"

using namespace engine;

namespace {

constexpr float kFrameSize = 158;      // a little inside the cell pitch
constexpr float kFrameLine = 6;        // the frame's line around a free cell
constexpr float kHeldFrameLine = 18;   // and around a held piece
constexpr int kCursorZ = 50;           // over the pieces, under the fireworks
const Color3B kFrameColor{72, 72, 84};  // dark on the white board and on every piece
const char* const kFrameImage = "whitepixel.png";

int directionOf(Key key) {
    switch (key) {
        case Key::Up: return Direction::Up;
        case Key::Down: return Direction::Down;
        case Key::Left: return Direction::Left;
        case Key::Right: return Direction::Right;
        default: return Direction::None;
    }
}

// Four bars of one texel around the frame's centre.
Node* makeFrame() {
    Node* frame = Node::create();
    for (int i = 0; i < 4; ++i) {
        Sprite* bar = Sprite::create(kFrameImage);
        bar->setColor(kFrameColor);
        frame->addChild(bar);
    }
    return frame;
}

void shapeFrame(Node* frame, float line) {
    const float half = kFrameSize / 2;
    const float middle = half - line / 2;
    const struct {
        float x, y, w, h;
    } bars[4] = {{0, -middle, kFrameSize, line}, {0, middle, kFrameSize, line},
                 {-middle, 0, line, kFrameSize}, {middle, 0, line, kFrameSize}};
    const auto& children = frame->getChildren();
    for (size_t i = 0; i < children.size() && i < 4; ++i) {
        Node* bar = children[i];
        const Size s = bar->getContentSize();
        if (s.width <= 0 || s.height <= 0) continue;
        bar->setPosition(Vec2(bars[i].x, bars[i].y));
        bar->setScale(bars[i].w / s.width, bars[i].h / s.height);
    }
}

}  // namespace

void Game::listenForKeys() {
    auto* listener = EventListenerKey::create();
    listener->onKeyPressed = [this](Key key, Event*) { return onKey(key); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    schedule([this](float) { showCursor(); }, "cursor");
}

void Game::onExit() {
    // The ring is the next screen's again.
    Director::getInstance()->getKeyFocus()->setRingHidden(false);
    SceneLayer::onExit();
}

Game::Cell Game::firstPieceInReadingOrder() const {
    Cell firstCell;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            if (gameLogic->pieces[row][col] >= CellCode::FirstColor && gameLogic->pieces[row][col] <= CellCode::LastColor)
                return {row, col};
            if (!firstCell.valid() && gameLogic->borders[row][col] >= 0) firstCell = {row, col};
        }
    }
    return firstCell;
}

Game::Cell Game::nextBoardCell(Cell from, int direction) const {
    for (Cell c = from.step(direction); c.valid(); c = c.step(direction)) {
        if (gameLogic->borders[c.row][c.col] >= 0) return c;  // a hole in the board is passed over
    }
    return from;
}

bool Game::onKey(Key key) {
    if (busy || waitingForBoard) return false;  // a question, the board's entrance or no board yet: the buttons' keys
    if (!cursor_.valid()) cursor_ = firstPieceInReadingOrder();
    if (key == Key::Next || key == Key::Previous) {
        if (!boardFocused_) return false;
        boardFocused_ = false;  // the ring shows on the first button
        holding_ = false;
        showCursor();
        return true;
    }
    const int direction = directionOf(key);
    if (direction != Direction::None) {
        boardFocused_ = true;
        if (!cursor_.valid()) return true;
        if (holding_) {
            if (play(cursor_, direction)) cursor_ = cursor_.step(direction);
        } else {
            cursor_ = nextBoardCell(cursor_, direction);
        }
        showCursor();
        return true;
    }
    if (!boardFocused_) return false;
    if (key == Key::Confirm) {
        if (holding_) {
            holding_ = false;
        } else if (cursor_.valid()) {
            const int code = gameLogic->pieces[cursor_.row][cursor_.col];
            holding_ = code >= CellCode::FirstColor && code <= CellCode::LastColor;
        }
        showCursor();
        return true;
    }
    if (key == Key::Back && holding_) {
        holding_ = false;
        showCursor();
        return true;
    }
    return false;  // Back with nothing held: the screen's Back
}

void Game::showCursor() {
    KeyFocus* focus = Director::getInstance()->getKeyFocus();
    const bool shown = focus->keysUsed() && boardFocused_ && !busy;
    focus->setRingHidden(shown);
    if (shown && !cursor_.valid()) cursor_ = firstPieceInReadingOrder();
    if (!shown || !cursor_.valid()) {
        if (cursorFrame_) cursorFrame_->setVisible(false);
        return;
    }
    if (!cursorFrame_) {
        cursorFrame_ = makeFrame();
        boardLayer->addChild(cursorFrame_, kCursorZ);
    }
    shapeFrame(cursorFrame_, holding_ ? kHeldFrameLine : kFrameLine);
    cursorFrame_->setPosition(cellCenter(cursor_.row, cursor_.col));
    cursorFrame_->setVisible(true);
}
