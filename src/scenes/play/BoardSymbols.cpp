#include "scenes/play/BoardSymbols.h"

#include "data/ColourSymbols.h"
#include "data/DataManager.h"
#include "scenes/play/GameActions.h"

using namespace engine;

namespace board_symbols {

namespace {

// Replaces the owner's symbol with the one of `code` at `position`, scaled by `scale`.
void put(Sprite* owner, int code, const Vec2& position, float scale) {
    if (!owner) return;
    if (Sprite* old = symbolOf(owner)) old->removeFromParent();
    const std::string image = colour_symbols::imageFor(code);
    if (image.empty()) return;
    Sprite* symbol = Sprite::create(image);
    symbol->setColor(colour_symbols::inkFor(code));
    symbol->setPosition(position);
    symbol->setScale(scale);
    owner->addChild(symbol, 1, kName);
}

}  // namespace

bool enabled() { return DataManager::getInstance()->symbolsOn != 0; }

void putOnPiece(Sprite* piece, int code) {
    if (!piece) return;
    const Size size = piece->getContentSize();
    put(piece, code, Vec2(size.width / 2, size.height / 2), 1);
}

void putOnTarget(Sprite* target, int code) {
    if (!target) return;
    const Size size = target->getContentSize();
    put(target, code, Vec2(size.width / 2 - kMarkOffset, size.height / 2 + kMarkOffset), kMarkScale);
}

Sprite* symbolOf(const Node* owner) {
    if (!owner) return nullptr;
    Node* symbol = owner->getChildByName(kName);
    return symbol ? symbol->asSprite() : nullptr;
}

void show(Node* owner, bool shown, float seconds) {
    Sprite* symbol = symbolOf(owner);
    if (!symbol) return;
    symbol->stopActionByTag(play::kTagSymbolFade);
    auto* fade = FadeTo::create(seconds, shown ? 255 : 0);
    fade->setTag(play::kTagSymbolFade);
    symbol->runAction(fade);
}

}  // namespace board_symbols
