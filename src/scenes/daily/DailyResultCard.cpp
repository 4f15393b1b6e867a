// The daily result card: building it, its rank line that follows the service's answer,
// the share and the close.
#include "scenes/daily/DailyResultCard.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "locale/LocalString.h"
#include "scenes/SceneLayout.h"
#include "scenes/daily/DailyTexts.h"

using namespace engine;

namespace {

constexpr const char* kPanelImage = "pop-bg.png";
constexpr const char* kButtonImage = "daily-button.png";
constexpr float kScreenMargin = 20;   // the card keeps this far from the screen's sides
constexpr float kWrapWidth = 900;
// The card's smallest text: above the smallest text size, so that it stays readable on a
// screen narrow enough to draw the card at three quarters of its size.
constexpr float kNoteSize = layout::kSmallTextSize * 4 / 3;
constexpr float kPopTime = 0.35f;
constexpr uint8_t kShadeOpacity = 150;
constexpr uint8_t kPressedOpacity = 175;
constexpr Color4B kButtonText{52, 36, 74, 255};
constexpr int kShareColour = 5;  // palette colours of the two buttons
constexpr int kContinueColour = 1;

Label* text(Node* parent, const std::string& words, float size, float y) {
    Label* label = Label::createWithSystemFont(words, "Arial", size);
    label->setAlignment(TextAlign::Center);
    label->setMaxLineWidth(kWrapWidth);
    label->setLineBreakWithoutSpace(true);
    label->setTextColor(toColor4B(DataManager::getBaseColor(1, 2)));
    label->setPosition(0, y);
    parent->addChild(label, 2);
    return label;
}

MenuItemImage* button(const std::string& word, int colour, const Vec2& at, std::function<void()> action) {
    MenuItemImage* item = MenuItemImage::create(kButtonImage, kButtonImage, [action](Ref*) { action(); });
    if (!item) return nullptr;
    item->setColor(DataManager::getPieceColor(colour));
    if (Sprite* pressed = item->getSelectedImage()) pressed->setOpacity(kPressedOpacity);
    item->setPosition(at);
    const Size size = item->getContentSize();
    Label* label = Label::createWithSystemFont(word, "Arial", 52);
    label->setTextColor(kButtonText);
    label->setPosition(size.width / 2, size.height / 2 + 4);
    item->addChild(label);
    return item;
}

}  // namespace

DailyResultCard* DailyResultCard::create(const DailySolveSummary& solve, std::function<void()> onClose) {
    DailyResultCard* layer = createAutoreleased<DailyResultCard>();
    if (!layer) return nullptr;
    layer->solve_ = solve;
    layer->onClose_ = std::move(onClose);
    if (!layer->build()) {
        log("DailyResultCard: the card could not be built\n");
        return nullptr;
    }
    return layer;
}

DailyResultCard::~DailyResultCard() {
    *alive_ = false;
    if (rankSubscription_) daily::unsubscribeRanks(rankSubscription_);
}

bool DailyResultCard::build() {
    using daily_texts::fill;
    // The modal part: a shade over the whole screen that takes every touch the card's
    // buttons do not, the keys kept on the card, and back as Continue.
    shade = Sprite::create("whitepixel.png");
    if (!shade) return false;
    shade->setColor(Color3B::BLACK);
    shade->setOpacity(kShadeOpacity);
    addChild(shade, 0);
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);
    // Keys go round the card's buttons (a focus scope); none reaches the board behind.
    setKeyFocusScope(true);
    auto* keys = EventListenerKey::create();
    keys->onKeyPressed = [](Key key, Event*) {
        Director::getInstance()->getKeyFocus()->handle(key);
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    addChild(BackLevel::create([this] {
        close();
        return true;
    }));

    card = Node::create();
    addChild(card, 1);
    panel = Sprite::create(kPanelImage);
    if (!panel) return false;
    card->addChild(panel, 0);

    const std::string moves = std::to_string(solve_.moves);
    const std::string best = std::to_string(solve_.best);
    lblTitle = text(card, fill("Solved! {date}", {{"date", daily_texts::dateText(solve_.date)}}), 60, 400);
    lblMoves = text(card, solve_.moves == 1 ? LocalString::fromEn("1 move") : fill("{moves} moves", {{"moves", moves}}),
                    110, 270);
    lblBest = text(card,
                   solve_.best > 0 && solve_.moves <= solve_.best
                       ? fill("Best possible {best}: perfect!", {{"best", best}})
                       : fill("Best possible {best}", {{"best", best}}),
                   46, 160);
    lblBest->setVisible(solve_.best > 0);  // a count the play scene could not tell is not shown
    lblRank = text(card, "", 46, 70);
    lblStreak = text(card, daily_texts::streakText(daily::currentStreak(), daily::bestStreak()), 46, -20);
    const CalendarDate today = daily::today();
    const char* note = solve_.date != today       ? "A past day: it counts on its own board,\nnot for the streak"
                       : solve_.countedForStreak ? "A new puzzle comes tomorrow"
                                                 : "A replay: your first solve counted for the streak,\nyour best counts on the board";
    lblNote = text(card, LocalString::fromEn(note), kNoteSize, -135);
    lblNote->setOpacity(220);

    menu = Menu::create();
    menu->setPosition(Vec2::ZERO);
    card->addChild(menu, 3);
    btnShare = button(LocalString::fromEn("Share"), kShareColour, Vec2(-225, -360), [this] { shareResult(); });
    btnContinue = button(LocalString::fromEn("Continue"), kContinueColour, Vec2(225, -360), [this] { close(); });
    if (!btnShare || !btnContinue) return false;
    btnContinue->setMainButton(true);  // where the key focus starts
    menu->addChild(btnShare);
    menu->addChild(btnContinue);
    lblShared = text(card, "", kNoteSize, -258);
    lblShared->setPosition(-225, -258);
    lblShared->setVisible(false);

    refreshRank();
    fitToScreen();
    // The card keeps to the middle of the screen when it turns or changes shape.
    auto last = std::make_shared<Size>(layout::visibleSize());
    schedule(
        [this, last](float) {
            const Size now = layout::visibleSize();
            if (now.width == last->width && now.height == last->height) return;
            *last = now;
            fitToScreen();
        },
        "dailyCardFollowsScreen");

    card->setScale(0);
    card->runAction(EaseBackOut::create(ScaleTo::create(kPopTime, cardScale_)));
    return true;
}

// The shade over the visible area and the card at its centre, drawn smaller on a screen
// narrower than the panel.
void DailyResultCard::fitToScreen() {
    const Size size = layout::visibleSize();
    shade->setPosition(layout::visibleCentre());
    shade->setScale(size.width, size.height);
    card->setPosition(layout::visibleCentre());
    const Size panelSize = panel->getContentSize();
    cardScale_ = std::min({1.0f, (size.width - 2 * kScreenMargin) / panelSize.width,
                           (size.height - 2 * kScreenMargin) / panelSize.height});
    if (card->getNumberOfRunningActions() == 0 && !closing_) card->setScale(cardScale_);
}

void DailyResultCard::onEnter() {
    Layer::onEnter();
    if (!rankSubscription_) {
        rankSubscription_ = daily::subscribeRanks([this](const CalendarDate& date) {
            if (date == solve_.date) refreshRank();
        });
    }
    refreshRank();  // an answer may have come while the card was being made
}

void DailyResultCard::onExit() {
    if (rankSubscription_) daily::unsubscribeRanks(rankSubscription_);
    rankSubscription_ = 0;
    Layer::onExit();
}

void DailyResultCard::refreshRank() {
    if (lblRank) lblRank->setString(daily_texts::rankText(daily::rankOf(solve_.date), daily::boardOpen(solve_.date)));
}

void DailyResultCard::shareResult() {
    if (closing_) return;
    SoundManager::getInstance()->playSFXFor(SFX::Button, 0);
    // An earlier day's solve did nothing to the streak: its text leaves the streak out.
    const int streak = solve_.date == daily::today() ? daily::currentStreak() : 0;
    sharedText = daily::shareText(solve_.date, solve_.moves, solve_.best, streak);
    lblShared->setVisible(false);
    std::weak_ptr<bool> alive = alive_;
    daily::share(sharedText, [this, alive](daily::ShareOutcome outcome) {
        const auto card = alive.lock();
        if (!card || !*card) return;  // the card is gone
        const char* said = outcome == daily::ShareOutcome::Copied   ? "Copied"
                           : outcome == daily::ShareOutcome::Shared ? "Shared"
                           : outcome == daily::ShareOutcome::Unavailable ? "Sharing is not available here"
                                                                         : nullptr;  // cancelled: nothing to say
        if (!said) return;
        lblShared->setString(LocalString::fromEn(said));
        lblShared->setVisible(true);
    });
}

void DailyResultCard::close() {
    if (closing_) return;
    closing_ = true;
    SoundManager::getInstance()->playSFXFor(SFX::Button, 0);
    menu->setEnabled(false);
    // The callback may replace the scene: keep the card alive until the close is handled.
    RefPtr<Node> keep(this);
    if (onClose_) {
        const std::function<void()> run = onClose_;
        run();
    }
    card->stopAllActions();
    card->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(kPopTime, 0)),
                                     CallFunc::create([this] { removeFromParentAndCleanup(true); })));
}
