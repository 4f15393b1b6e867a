#pragma once
// The play scene: every mode is played here (stage, endless, time attack, blind and
// re-blind), each by its rules object (modes/ModeRules.h). It draws the board of its GameLogicManager, turns swipes into moves with
// their landing feedback, and runs the life of one puzzle from its entrance to the next
// scene. A new Game is built for every puzzle; what must outlive it lives in DataManager.
//
// Board geometry: every board sprite is a child of boardLayer, where the cell in row r
// and column c has its centre at (-405 + 162 c, 405 - 162 r).
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Board.h"
#include "core/MoveRecord.h"
#include "data/SavedPuzzle.h"
#include "engine/Engine.h"
#include "scenes/SceneLayer.h"

class GameLogicManager;
class StarBar;
namespace play {
class ModeRules;
}

class Game : public SceneLayer {
public:
    // Board layout.
    static constexpr float kCellPitch = 162;
    static constexpr float kCellOrigin = 405;  // centre of row 0 / column 5 from the middle
    // Swipes must exceed this many design units along their main axis.
    static constexpr int kSwipeThreshold = 15;
    static constexpr float kMoveTime = 0.165f;
    static constexpr float kSettleTime = 0.135f;
    static constexpr float kSettledScale = 0.875f;
    static constexpr float kWrongSpotScale = 0.7f;
    // Memory modes: the colour of what is hidden, and how fast it is hidden or shown.
    static constexpr engine::Color3B kHiddenColor{175, 175, 175};
    static constexpr float kHiddenTintTime = 0.25f;

    // An engine scene holding a new Game under the name "sceneLayer".
    static engine::Scene* createScene();
    static Game* create();
    ~Game() override;

    // The centre of a cell in boardLayer coordinates.
    static engine::Vec2 cellCenter(int row, int col);
    // The base image mask of a cell: a digit per neighbour cell (up, down, left, right),
    // with corridors and T-junctions drawn as crossings ("1111").
    static std::string baseMask(const Grid& pieces, int row, int col);

    // --- engine hooks
    void onEnterTransitionDidFinish() override;  // the entrance
    void onExit() override;
    bool init() override;                        // the build step
    void onScreenRotate(int width, int height) override;
    void onScreenWillRotate() override;

    // --- board view
    void populateBorders();
    void populatePieces();
    void populateBase();
    void centralizeBoard();

    // A cell of the board: row 0 at the top, column 0 on the left (-1: none).
    struct Cell {
        int row = -1;
        int col = -1;
        bool valid() const { return row >= 0 && row < kBoardSize && col >= 0 && col < kBoardSize; }
        // The neighbour towards a Direction (itself for Direction::None).
        Cell step(int direction) const;
        bool operator==(const Cell&) const = default;
    };

    // --- input and moves (points in boardLayer coordinates)
    void onTouchBegan(const engine::Vec2& point);
    void onTouchEnded(const engine::Vec2& point);
    // The one way a piece moves, from a swipe or a key: the piece at `cell` one cell
    // towards `direction` (a Direction), counted, recorded in time attack, animated and
    // checked where it lands. False when the board refuses the move or the scene is busy.
    bool play(Cell cell, int direction);
    // The cell a swipe in progress began on (not valid when there is none).
    Cell swipeCell() const { return swipeCell_; }

    // --- keys (GameCursor.cpp): a cursor on the board, shown once a key is pressed
    // A key in play: arrows move the cursor, or push the piece it holds one cell as a
    // swipe would, the cursor going with it; Confirm takes hold of the piece under it or
    // lets go; Back lets go. Tab and Shift+Tab leave the board for the buttons (the focus
    // ring), an arrow comes back. False for the keys the board leaves to the buttons.
    bool onKey(engine::Key key);
    Cell cursorCell() const { return cursor_; }
    bool cursorHolds() const { return holding_; }
    // The cursor's frame, or null before it is first shown.
    engine::Node* cursorFrame() const { return cursorFrame_; }
    void animateMovePieceFromTo(int fromRow, int fromCol, int toRow, int toCol, int direction, bool initial);
    void animateWrongSpot(int row, int col);
    void animateRightSpotBurst(int row, int col);

    // --- stage flow
    // The end of a solved puzzle; (row, col) is where the last piece landed.
    void onBoardSolved(int row, int col);
    void animateStageClear();
    void animateFireworks();
    void animateSingleFirework(const engine::Vec2& position, const engine::Color3B& colour);
    void animateSingleLargeFirework(const engine::Vec2& position, const engine::Color3B& colour);
    void animateBoardOut();
    void goNextStage();
    // Back: the board leaves for the screen the mode came from (stage select, time-attack
    // select, or the title in the generated modes).
    void goStageSelect();
    // Back where the scene shows no Back button (stage 1 of stage mode): to the title.
    void goTitle();
    void retry();

    // --- a puzzle that outlives the process
    // The puzzle as it stands, while it is being played (not once solved or left).
    std::optional<SavedPuzzle> puzzleInProgress() const;
    // Saves it in the progress store, flushed: after every move, and when the app goes to
    // the background or the window closes.
    void keepInProgress() const override;
    // Whether this scene took up a saved puzzle: its Back leads to the title.
    bool isRestored() const { return restored_; }

    // The rules of the mode this scene plays (DataManager::mode when it was built).
    const play::ModeRules& rules() const { return *rules_; }

    // --- time attack
    void updateMoves();
    void promptTimeAttackEnd();
    // The swipes the board accepted in this time-attack puzzle, in order (a new scene, a
    // new list): what a new best is submitted with, so that the service can replay it.
    const std::vector<move_record::Move>& moveRecord() const { return moveRecord_; }

    // --- the daily puzzle
    // The fireworks, the solve recorded and sent, and the result card; closing the card
    // leads to the daily select screen.
    void promptDailyEnd();

    // --- memory modes
    void checkBlindState();
    void promptBlindEnd();

    // --- endless
    void updateStarBar();

    // --- hints
    void animateTutorial11();
    void animateTutorial12();
    void animateTutorial2();
    void animateTutorialBlind();
    void animateTutorialReBlind();
    void animateTutorialClear();

    GameLogicManager* gameLogic = nullptr;  // owned; a board of no cells while waitingForBoard
    bool waitingForBoard = false;           // the mode's board is still being made
    engine::Label* lblWaiting = nullptr;    // says so in the board's place
    StarBar* starBar = nullptr;
    engine::Label* lblMoves = nullptr;
    float moves = 0;
    engine::Vec2 touchStart;
    bool busy = false;
    engine::Color3B bgColor;
    engine::Sprite* background = nullptr;
    engine::Sprite* gradient = nullptr;
    engine::Layer* mainLayer = nullptr;
    engine::Layer* boardLayer = nullptr;
    engine::Menu* menu = nullptr;
    engine::MenuItemImage* btnBack = nullptr;
    engine::MenuItemImage* btnRetry = nullptr;
    engine::Label* lblStage = nullptr;
    std::vector<engine::Sprite*> starSprites;
    std::array<std::array<engine::Sprite*, kBoardSize>, kBoardSize> borderSprites{};
    std::array<std::array<engine::Sprite*, kBoardSize>, kBoardSize> pieceSprites{};
    engine::Vec2 boardOffset;
    engine::Sprite* tutArrow = nullptr;
    engine::Sprite* tutTick = nullptr;
    int tutorialStep = 0;

protected:
    Game();
    friend Game* engine::createAutoreleased<Game>();

private:
    // Runs when a piece's travel to (row, col) ends; `sprite` is the sprite that travelled.
    void checkLanding(int row, int col, bool initial, engine::Sprite* sprite);
    void waitForBoard(const engine::Size& size);
    void buildMadeBoard();
    void addHintLabel(const std::string& text, float heightFraction);
    void startSwipeMotion(const engine::Vec2& start);
    // The swipe in progress is forgotten.
    void forgetSwipe();
    // The board (and in endless the stars) slide out, then `next` replaces the scene.
    void leaveBoard(std::function<engine::Scene*()> next);
    // The heads-up display leaves with the board for `next` (the title, or a select screen).
    void leaveByBack(engine::Scene* (*next)());
    void shrinkStars();
    void shootFirework(engine::Node* container, const engine::Vec2& position, const engine::Color3B& colour,
                       bool large);
    // Touches are accepted again; a swipe begun before the pause is forgotten. A solve
    // that landed while the scene was busy is handled now.
    void resumePlay();
    // The end of a solved puzzle and, in the memory modes, the whole solution shown.
    void handleSolve(int row, int col);
    // A solve that lands while the scene is busy (Back, retry, the skip question). The
    // cleared stage is recorded at once. If the scene is leaving, what the solve earns
    // is recorded now instead of its handling; otherwise the handling waits until the
    // scene is free again.
    void keepSolve(int row, int col);
    const play::ModeRules* rules_ = nullptr;
    Cell swipeCell_;  // where the swipe in progress began
    std::vector<move_record::Move> moveRecord_;
    bool solveHandled_ = false;  // the board's present solve has had its handling
    bool solvePending_ = false;  // a solve landed while busy and waits for resumePlay
    bool leaving_ = false;       // the board slides out and the scene is about to be replaced
    bool restored_ = false;      // the puzzle was saved by an earlier run
    int pendingRow_ = -1, pendingCol_ = -1;

    // The steps of init, in the order they run (later steps use what earlier ones made).
    void addBackground(const engine::Vec2& origin, const engine::Size& size);
    bool addHud(const engine::Size& size);
    void addBoard(const engine::Size& size);
    void addButtons(const engine::Vec2& origin, const engine::Size& size);
    void parkForEntrance();
    void addStarsOfPuzzle(const engine::Size& size);
    void listenForTouches();
    void listenForKeys();
    // Draws the cursor's frame where it is, if a key has been pressed (every frame).
    void showCursor();
    Cell firstPieceInReadingOrder() const;
    // The next cell of the board towards `direction` from `from` (itself at the edge).
    Cell nextBoardCell(Cell from, int direction) const;

    Cell cursor_;
    bool holding_ = false;
    bool boardFocused_ = true;  // keys move the cursor, not the buttons' focus
    engine::Node* cursorFrame_ = nullptr;

    // The visible size the heads-up display was last laid out for.
    engine::Size layoutSize_;
    engine::Insets layoutInsets_;  // the safe area's, when laid out
    bool entered_ = false;  // the entrance has started
    // The hint labels and the fraction of the screen height they stand at.
    std::vector<std::pair<engine::Label*, float>> hintLabels_;
};
