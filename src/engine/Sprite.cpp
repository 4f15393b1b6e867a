#include "engine/Sprite.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/TextureCache.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {
uint8_t alphaOf(uint8_t opacity, float factor) {
    if (factor >= 1.0f) return opacity;
    if (factor <= 0.0f) return 0;
    return uint8_t(std::lround(float(opacity) * factor));
}
}  // namespace

Sprite::Sprite() { anchor_ = Vec2(0.5f, 0.5f); }

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

Sprite* Sprite::create() {
    auto* s = new Sprite();
    s->init();
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& imageName) {
    Sprite* s = create();
    s->setTexture(imageName);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* s = create();
    s->setTexture(texture);
    return s;
}

bool Sprite::init() { return Node::init(); }

void Sprite::setTexture(const std::string& imageName) {
    // A missing or unreadable image is logged by the cache, once per name.
    setTexture(Director::getInstance()->getTextureCache()->addImage(imageName));
    imageName_ = imageName;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    imageName_.clear();
    setContentSize(texture_ ? texture_->getContentSize() : Size(0, 0));
}

void Sprite::draw(RenderContext& context, const AffineTransform& nodeToWorld) {
    if (!context.renderer || !texture_) return;
    const Size& s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    TextureId id = texture_->getName();
    if (id == 0) return;  // the renderer has no texture for it: nothing rather than a white box
    Color3B c = getDisplayedColor();
    Color4B color{c.r, c.g, c.b, alphaOf(getDisplayedOpacity(), context.alpha)};
    float u0 = flippedX_ ? 1.0f : 0.0f, u1 = 1.0f - u0;
    float vBottom = flippedY_ ? 0.0f : 1.0f, vTop = 1.0f - vBottom;
    Vec2 p0 = nodeToWorld.apply({0, 0});
    Vec2 p1 = nodeToWorld.apply({s.width, 0});
    Vec2 p2 = nodeToWorld.apply({s.width, s.height});
    Vec2 p3 = nodeToWorld.apply({0, s.height});
    Quad q{{{p0.x, p0.y, u0, vBottom, color},
            {p1.x, p1.y, u1, vBottom, color},
            {p2.x, p2.y, u1, vTop, color},
            {p3.x, p3.y, u0, vTop, color}}};
    context.renderer->drawQuad(id, blend_, q);
}

}  // namespace engine
