// The play scene's build step, the board view and the relayout after a turn of the device.
#include "scenes/play/Game.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/GameLogicManager.h"
#include "core/RandomSource.h"
#include "data/DataManager.h"
#include "locale/LocalString.h"
#include "scenes/RotationCover.h"
#include "scenes/SceneLayout.h"
#include "scenes/play/BoardSymbols.h"
#include "scenes/play/GameActions.h"
#include "scenes/play/StarBar.h"
#include "scenes/play/modes/ModeRules.h"

using namespace engine;

namespace {

constexpr int kBaseLayers = 3;
// The Back button's tile: a cell frame whose lower edge leaves room for the word on it.
constexpr const char* kLabelledTile = "btn-labelled-tile.png";
constexpr float kParkedRise = 500;  // what the entrance brings in waits this far above
constexpr Color3B kButtonColor{233, 233, 233};
constexpr uint8_t kHudOpacity = 175;

}  // namespace

Scene* Game::createScene() {
    Scene* scene = Scene::create();
    Game* layer = Game::create();
    if (layer) {
        SceneLayer::addTo(scene, layer);
    } else {
        log("Game: the play scene could not be built\n");
    }
    return scene;
}

Game* Game::create() { return createAutoreleased<Game>(); }

Game::Game() {
    moves = 0;
    touchStart = Vec2(0, 0);
    boardOffset = Vec2(0, 0);
    tutorialStep = 0;
}

Game::~Game() { delete gameLogic; }

Vec2 Game::cellCenter(int row, int col) {
    return Vec2(-kCellOrigin + kCellPitch * col, kCellOrigin - kCellPitch * row);
}

bool Game::init() {
    if (!Layer::init()) return false;
    busy = true;

    DataManager* data = DataManager::getInstance();
    rules_ = &play::modeRules(data->mode);
    std::optional<SavedPuzzle> saved = std::move(data->puzzleToRestore);
    data->puzzleToRestore.reset();
    if (saved) {
        gameLogic = new GameLogicManager(saved->borders, saved->pieces);
        gameLogic->starWorth = saved->starWorth;
        moveRecord_ = saved->moveRecord;
        restored_ = true;
        rules_->takeUp(*saved);
    } else if (rules_->boardReady()) {
        gameLogic = rules_->newBoard();
    } else {
        gameLogic = new GameLogicManager(filledGrid(CellCode::NoCell), filledGrid(CellCode::NoCell));
        waitingForBoard = true;
    }
    bgColor = data->bgColor;

    const Vec2 origin = play::visibleOrigin();
    const Size size = play::visibleSize();
    layoutSize_ = size;
    layoutInsets_ = layout::safeInsets();

    addBackground(origin, size);
    if (!addHud(size)) return false;
    if (saved) {
        moves = float(saved->moves - 1);
        updateMoves();  // shows the count
    }
    addBoard(size);
    if (waitingForBoard || !rules_->boardReady()) waitForBoard(size);  // a restored board waits for its counts
    addButtons(origin, size);
    parkForEntrance();
    addStarsOfPuzzle(size);
    listenForTouches();
    listenForKeys();
    return true;
}

// The background colour, the gradient over it and the main layer at the centre of the screen.
void Game::addBackground(const Vec2& origin, const Size& size) {
    const float W = size.width;
    const float H = size.height;
    const Vec2 centre = origin + Vec2(W / 2, H / 2);

    background = Sprite::create("whitepixel.png");
    background->setPosition(centre);
    background->setScale(W, H);
    background->setColor(bgColor);
    gradient = Sprite::create("gradient.png");
    gradient->setPosition(centre);
    gradient->setScale(W, H / 2048);
    gradient->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    gradient->setOpacity(0);
    addChild(background, 0);
    addChild(gradient, 999);

    mainLayer = Layer::create();
    addChild(mainLayer);
    mainLayer->setPosition(centre);
}

// The star bar (shown in endless) and the moves label (shown in time attack).
bool Game::addHud(const Size& size) {
    starBar = StarBar::create();
    if (!starBar) return false;
    mainLayer->addChild(starBar, 9);
    starBar->setPosition(layout::cornerPlace(0, 0.35f, size));
    starBar->setVisible(rules_->earnsStars());

    lblMoves = Label::createWithSystemFont("Best: 00\t\t\t\tNow: 00", "Arial", 36);
    lblMoves->setAlignment(TextAlign::Center);
    mainLayer->addChild(lblMoves, 9);
    lblMoves->setPosition(layout::cornerPlace(0, 0.45f, size));
    lblMoves->setVisible(rules_->countsMoves());
    lblMoves->setOpacity(kHudOpacity);
    moves = -1;
    updateMoves();
    return true;
}

// The board layer, waiting one screen width to the right, with its borders, pieces and base.
void Game::addBoard(const Size& size) {
    const float W = size.width;

    boardLayer = Layer::create();
    mainLayer->addChild(boardLayer);
    boardLayer->setPosition(W, 0);

    for (auto& row : borderSprites) row.fill(nullptr);
    for (auto& row : pieceSprites) row.fill(nullptr);
    populateBorders();
    populatePieces();
    populateBase();
    if (!waitingForBoard) centralizeBoard();
}

// Each frame asks whether the mode's board is made. Without a board yet its place says
// so; Back and the other buttons answer meanwhile and the cells come when it is made. A
// restored board is there already: only the moves label waits for the fewest moves.
void Game::waitForBoard(const Size& size) {
    if (waitingForBoard) {
        lblWaiting = Label::createWithSystemFont(rules_->boardWaitText(), "Arial", 40);
        lblWaiting->setAlignment(TextAlign::Center);
        lblWaiting->setOpacity(kHudOpacity);
        boardLayer->addChild(lblWaiting, 9);
        lblWaiting->setPosition(Vec2(0, 0.02f * size.height));
    }
    schedule(
        [this](float) {
            if (rules_->boardReady()) buildMadeBoard();
        },
        "boardMade");
}

void Game::buildMadeBoard() {
    unschedule("boardMade");
    if (waitingForBoard) {
        delete gameLogic;
        gameLogic = rules_->newBoard();
        waitingForBoard = false;
        lblWaiting->removeFromParent();
        lblWaiting = nullptr;
        populateBorders();
        populatePieces();
        populateBase();
        centralizeBoard();
    }
    moves -= 1;
    updateMoves();  // the fewest moves are known now
}

// Back, the stage label and retry (skip in the generated modes).
void Game::addButtons(const Vec2& origin, const Size& size) {
    const DataManager* data = DataManager::getInstance();  // the stage label's number

    menu = Menu::create();
    menu->setPosition(origin);
    mainLayer->addChild(menu, 3);

    // A puzzle taken up from an earlier run opened over the title: Back goes there.
    btnBack = MenuItemImage::create(kLabelledTile, kLabelledTile, [this](Ref*) {
        if (restored_) goTitle();
        else goStageSelect();
    });
    btnBack->setBackButton(true);  // the phone's back gesture presses it
    btnBack->setColor(kButtonColor);
    btnBack->setOpacity(kHudOpacity);
    btnBack->setPosition(layout::cornerPlace(0.425f, 0.45f, size));
    auto* lblBack = Label::createWithSystemFont(LocalString::fromEn("Back"), "Arial", layout::kSmallTextSize);
    const int w = static_cast<int>(btnBack->getNormalImage() ? btnBack->getNormalImage()->getContentSize().width
                                                             : btnBack->getContentSize().width);
    lblBack->setPosition(w / 2.0f, w / 2.0f - 45);
    lblBack->setOpacity(kHudOpacity);
    btnBack->addChild(lblBack);
    menu->addChild(btnBack);
    if (!rules_->showsBack()) btnBack->setVisible(false);
    // Without its Back button (stage 1) the scene still has a way back: to the title.
    addChild(BackLevel::create([this] {
        if (btnBack->isVisible()) return false;
        goTitle();
        return true;
    }));

    char stageText[32];
    std::snprintf(stageText, sizeof stageText, "Stage %02d", data->curStage);
    lblStage = Label::createWithSystemFont(stageText, "Arial", layout::kSmallTextSize);
    lblStage->setPosition(layout::cornerPlace(0, 0.45f, size));
    lblStage->setOpacity(kHudOpacity);
    mainLayer->addChild(lblStage, 99);

    const bool retryButton = rules_->retriesSamePuzzle();
    const std::string retryImage = retryButton ? "btn-retry.png" : "btn-skip.png";
    btnRetry = MenuItemImage::create(retryImage, retryImage, [this](Ref*) { retry(); });
    btnRetry->setColor(kButtonColor);
    btnRetry->setOpacity(kHudOpacity);
    btnRetry->setPosition(layout::cornerPlace(-0.425f, 0.45f, size));
    if (retryButton) {
        btnRetry->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(1.2f), EaseSineInOut::create(RotateBy::create(0.65f, -360)))));
    } else {
        btnRetry->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(1.2f), EaseSineOut::create(RotateBy::create(0.65f, -45)),
            EaseSineIn::create(RotateBy::create(0.35f, 90)), EaseBackOut::create(RotateTo::create(0.5f, 0)))));
    }
    menu->addChild(btnRetry);
}

// Park above the screen what the entrance brings in.
void Game::parkForEntrance() {
    const DataManager* data = DataManager::getInstance();
    auto park = [](Node* node) { node->setPosition(node->getPosition() + Vec2(0, kParkedRise)); };
    const int entry = data->sceneEntry;
    const bool enteredFromMenu = entry == SceneEntry::StageSelectToPlay ||
                                 entry == SceneEntry::TimeAttackSelectToPlay || entry == SceneEntry::TitleToPlay;
    if (entry == SceneEntry::TitleToPlay) {
        park(btnBack);
        park(starBar);
    }
    if (entry == SceneEntry::TimeAttackSelectToPlay) park(lblMoves);
    if (enteredFromMenu) park(btnRetry);
    if (enteredFromMenu || !rules_->showsStageLabel()) park(lblStage);
}

// In endless, the stars this puzzle is worth, waiting beside the board.
void Game::addStarsOfPuzzle(const Size& size) {
    const float W = size.width;
    const float H = size.height;

    if (rules_->earnsStars()) {
        const int n = gameLogic->starWorth;
        for (int i = 0; i < n; ++i) {
            auto* star = Sprite::create("star.png");
            mainLayer->addChild(star);
            starSprites.push_back(star);
            star->setPosition(W + 100.0f * i - 50.0f * (n - 1), -0.35f * H);
        }
    }
}

// Touches in board coordinates go to onTouchBegan and onTouchEnded.
void Game::listenForTouches() {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        onTouchBegan(boardLayer->convertTouchToNodeSpace(touch));
        return true;
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(boardLayer->convertTouchToNodeSpace(touch)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void Game::populateBorders() {
    const bool symbols = board_symbols::enabled();
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            const int code = gameLogic->borders[row][col];
            if (code < 0) continue;
            auto* sprite = Sprite::create("border-3.png");
            boardLayer->addChild(sprite, 3);
            sprite->setColor(DataManager::getPieceColor(code));
            sprite->setTag(10 * row + col);
            sprite->setPosition(cellCenter(row, col));
            if (symbols) board_symbols::putOnTarget(sprite, code);
            borderSprites[row][col] = sprite;
        }
    }
}

void Game::populatePieces() {
    const int empty = gameLogic->getNumEmptySpots();
    const int cells = gameLogic->getStageSize();
    const bool symbols = board_symbols::enabled();
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            const int code = gameLogic->pieces[row][col];
            if (code > 0) {
                auto* sprite = Sprite::create("piece-3.png");
                boardLayer->addChild(sprite, 2);
                sprite->setColor(DataManager::getPieceColor(code));
                sprite->setPosition(cellCenter(row, col));
                if (symbols) board_symbols::putOnPiece(sprite, code);
                pieceSprites[row][col] = sprite;
                animateMovePieceFromTo(row, col, row, col, 1, true);
            } else if (code == 0 && empty <= 4 && cells > 15) {
                // A ripple shows where the few empty cells are.
                auto* ripple = Sprite::create("piece-3.png");
                ripple->setPosition(cellCenter(row, col));
                boardLayer->addChild(ripple, 2);
                ripple->setColor(DataManager::getPieceColor(4));
                ripple->setScale(0);
                ripple->setOpacity(125);
                ripple->runAction(RepeatForever::create(
                    Sequence::create(TintTo::create(0.15f, DataManager::getPieceColor(4)),
                                     TintTo::create(0.15f, DataManager::getPieceColor(3)))));
                ripple->runAction(Sequence::create(
                    DelayTime::create(0.5f),
                    Spawn::create(EaseSineOut::create(ScaleTo::create(1.65f, 2.35f)),
                                  EaseSineIn::create(FadeOut::create(1.55f))),
                    RemoveSelf::create()));
            }
        }
    }
}

std::string Game::baseMask(const Grid& pieces, int row, int col) {
    auto isCell = [&](int r, int c) {
        return r >= 0 && r < kBoardSize && c >= 0 && c < kBoardSize && pieces[r][c] >= 0;
    };
    std::string mask;
    mask += isCell(row - 1, col) ? '1' : '0';
    mask += isCell(row + 1, col) ? '1' : '0';
    mask += isCell(row, col - 1) ? '1' : '0';
    mask += isCell(row, col + 1) ? '1' : '0';
    int neighbours = 0;
    for (char c : mask) neighbours += c == '1';
    // Straight corridors and T-junctions have no picture of their own.
    if (mask == "1100" || mask == "0011" || neighbours == 3) mask = "1111";
    return mask;
}

void Game::populateBase() {
    const float sx = (runRandom().below(2) != 0) ? -1.0f : 1.0f;
    const float sy = (runRandom().below(2) != 0) ? -1.0f : 1.0f;
    for (int k = 0; k < kBaseLayers; ++k) {
        for (int row = 0; row < kBoardSize; ++row) {
            for (int col = 0; col < kBoardSize; ++col) {
                if (gameLogic->pieces[row][col] < 0) continue;
                char name[64];
                std::snprintf(name, sizeof name, "%s-%s.png", "base-1", baseMask(gameLogic->pieces, row, col).c_str());
                auto* sprite = Sprite::create(name);
                boardLayer->addChild(sprite, 1 - k);
                sprite->setColor(DataManager::getBaseColor(2, k));
                sprite->setPosition(cellCenter(row, col) + Vec2(10.0f * k * sx, 10.0f * k * sy));
            }
        }
    }
}

void Game::centralizeBoard() {
    const int left = gameLogic->getNumUnusedCols(0);
    const int right = gameLogic->getNumUnusedCols(1);
    const int top = gameLogic->getNumUnusedRows(0);
    const int bottom = gameLogic->getNumUnusedRows(1);
    boardOffset = Vec2(float((right - left) * 81), float((top - bottom) * 81));
    boardLayer->setPosition(boardLayer->getPosition() + boardOffset);
}

void Game::onScreenWillRotate() { showRotationCover(this); }

void Game::onScreenRotate(int /*width*/, int /*height*/) {
    const Vec2 origin = play::visibleOrigin();
    const Size size = play::visibleSize();
    const Vec2 centre = origin + Vec2(size.width / 2, size.height / 2);
    background->setPosition(centre);
    background->setScale(size.width, size.height);
    gradient->setPosition(centre);
    gradient->setScale(size.width, size.height / 2048);
    mainLayer->setPosition(centre);
    // The buttons go to their places on the new screen. One that is still parked above
    // the screen or sliding keeps its distance from its place, so that the slide still
    // ends where it should.
    const Insets insets = layout::safeInsets();
    auto replace = [&](Node* button, float xFraction) {
        const Vec2 oldPlace = layout::cornerPlace(xFraction, 0.45f, layoutSize_, layoutInsets_);
        const Vec2 newPlace = layout::cornerPlace(xFraction, 0.45f, size, insets);
        button->setPosition(newPlace + (button->getPosition() - oldPlace));
    };
    replace(btnBack, 0.425f);
    replace(btnRetry, -0.425f);
    menu->setPosition(origin);
    // Before the entrance the board and the stars wait one screen width to the right of
    // their places, and the entrance moves them by the width it finds: they go on
    // waiting one new screen width away.
    if (!entered_) {
        const Vec2 wider(size.width - layoutSize_.width, 0);
        boardLayer->setPosition(boardLayer->getPosition() + wider);
        for (Sprite* star : starSprites) star->setPosition(star->getPosition() + wider);
    }
    // What stands at a fraction of the screen height keeps to it (the height changes
    // with the shape of the screen), also while parked above the screen or sliding in.
    const float taller = size.height - layoutSize_.height;
    auto lift = [taller](Node* node, float fraction) { node->setPositionY(node->getPositionY() + fraction * taller); };
    // The top row keeps below the safe area's top edge too.
    const float lower = insets.top - layoutInsets_.top;
    for (const auto& [node, fraction] : {std::pair<Node*, float>{starBar, 0.35f}, {lblMoves, 0.45f}, {lblStage, 0.45f}}) {
        lift(node, fraction);
        node->setPositionY(node->getPositionY() - lower);
    }
    for (Sprite* star : starSprites) lift(star, -0.35f);
    for (const auto& [label, fraction] : hintLabels_) lift(label, fraction);
    layoutSize_ = size;
    layoutInsets_ = insets;
}
