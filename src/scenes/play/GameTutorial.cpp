// The hints of the first stages and of the memory modes.
#include "data/DataManager.h"
#include "locale/LocalString.h"
#include "scenes/play/Game.h"
#include "scenes/play/GameActions.h"
#include "ui/TextBacking.h"

using namespace engine;

void Game::addHintLabel(const std::string& text, float heightFraction) {
    auto* label = Label::createWithSystemFont(LocalString::fromEn(text), "Arial", 36);
    label->setAlignment(TextAlign::Center);
    label->setPosition(0, heightFraction * play::visibleSize().height);
    label->setOpacity(0);
    // Hint marks bob under the text (the first stage's tick): a plate of the background's
    // colour dims them there, so the words stay readable and the mark still shows.
    textbacking::add(label, bgColor, 178, Size(12, 0));
    mainLayer->addChild(label, 0);
    hintLabels_.emplace_back(label, heightFraction);
    label->runAction(Sequence::create(FadeIn::create(1.65f), DelayTime::create(8.25f), FadeOut::create(2.0f)));
}

void Game::startSwipeMotion(const Vec2& start) {
    tutArrow->setPosition(start);
    tutArrow->runAction(RepeatForever::create(Sequence::create(
        Spawn::create(MoveBy::create(0.35f, Vec2(0, 15)), FadeIn::create(0.35f)),
        EaseSineOut::create(MoveBy::create(0.725f, Vec2(146, 0))),
        Spawn::create(MoveBy::create(0.35f, Vec2(0, -15)), FadeOut::create(0.35f)), Place::create(start))));
}

void Game::animateTutorial11() {
    addHintLabel("Swipe to move the large colored piece", 0.15f);
    tutorialStep = 11;
    tutArrow = Sprite::create("arrow-up.png");
    boardLayer->addChild(tutArrow, 99);
    startSwipeMotion(cellCenter(3, 1));
}

void Game::animateTutorial12() {
    tutorialStep = 12;
    if (tutArrow) {
        tutArrow->stopAllActions();
        startSwipeMotion(cellCenter(3, 2));
    }
    tutTick = Sprite::create("tut-correct.png");
    boardLayer->addChild(tutTick, 99);
    tutTick->setPosition(162, 162);
    tutTick->setOpacity(0);
    tutTick->runAction(RepeatForever::create(
        Sequence::create(EaseSineInOut::create(MoveBy::create(0.85f, Vec2(0, 20))),
                         EaseSineInOut::create(MoveBy::create(0.85f, Vec2(0, -20))))));
    tutTick->runAction(FadeIn::create(0.65f));
}

void Game::animateTutorial2() {
    addHintLabel("Move all colored pieces to\ntheir respective colored dots", 0.215f);
    tutorialStep = 21;
}

void Game::animateTutorialBlind() {
    addHintLabel("Can you solve this ?", 0.315f);
    tutorialStep = 91;
}

void Game::animateTutorialReBlind() {
    addHintLabel("A test of memory, Corvanta style", 0.315f);
    tutorialStep = 91;
}

void Game::animateTutorialClear() {
    if (tutArrow) {
        tutArrow->removeFromParentAndCleanup(true);
        tutArrow = nullptr;
    }
    if (tutTick) {
        tutTick->removeFromParentAndCleanup(true);
        tutTick = nullptr;
    }
}
