#include "engine/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {
uint8_t mul255(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * unsigned(b) + 127u) / 255u); }
}  // namespace

Label::Label() { anchor_ = Vec2(0.5f, 0.5f); }

Label::~Label() {
    if (texture_) texture_->release();
}

bool Label::init() { return Node::init(); }

Label* Label::create() {
    auto* l = new Label();
    l->init();
    l->autorelease();
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontFamily, float fontSize,
                                   const Size& dimensions, TextAlign alignment) {
    Label* l = create();
    l->text_ = text;
    l->systemFont_ = fontFamily;
    l->systemFontSize_ = fontSize;
    l->useSystemFont_ = true;
    l->dimensions_ = dimensions;
    l->alignment_ = alignment;
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextAlign alignment) {
    Label* l = create();
    l->text_ = text;
    l->ttf_ = TTFConfig(fontFile, fontSize);
    l->useSystemFont_ = false;
    l->dimensions_ = dimensions;
    l->alignment_ = alignment;
    return l;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextAlign alignment,
                            float maxLineWidth) {
    Label* l = createWithTTF(text, config.fontFilePath, config.fontSize, Size::ZERO, alignment);
    l->maxLineWidth_ = maxLineWidth;
    return l;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    markDirty();
}

void Label::setSystemFontName(const std::string& family) {
    systemFont_ = family;
    useSystemFont_ = true;
    markDirty();
}

void Label::setSystemFontSize(float size) {
    systemFontSize_ = size;
    useSystemFont_ = true;
    markDirty();
}

void Label::setTTFConfig(const TTFConfig& config) {
    ttf_ = config;
    useSystemFont_ = false;
    markDirty();
}

void Label::setAlignment(TextAlign alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    markDirty();
}

void Label::setMaxLineWidth(float width) {
    if (width == maxLineWidth_) return;
    maxLineWidth_ = std::max(0.0f, width);
    markDirty();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    markDirty();
}

void Label::setContentSize(const Size& size) { setDimensions(size.width, size.height); }

void Label::updateContent() const {
    const float scale = Director::getInstance()->getContentScale();
    float wrap = maxLineWidth_;
    if (dimensions_.width > 0) wrap = wrap > 0 ? std::min(wrap, dimensions_.width) : dimensions_.width;

    Image image;
    TextRequest request;
    if (!text_.empty()) {
        request.text = text_;
        request.font = useSystemFont_ ? systemFont_ : ttf_.fontFilePath;
        request.pixelSize = (useSystemFont_ ? systemFontSize_ : ttf_.fontSize) * scale;
        request.wrapWidthPixels = wrap > 0 ? std::max(1, int(std::lround(wrap * scale))) : 0;
        request.align = alignment_;
        image = Platform::text().rasterize(request);
    }
    const Size pixels(float(image.width), float(image.height));
    // Once uploaded, the text lives in the renderer only; a new renderer has it rasterised again.
    Texture2D* texture = Texture2D::createWithImage(std::move(image),
                                                    [request]() { return Platform::text().rasterize(request); });
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    textSize_ = texture_ ? Size(pixels.width / scale, pixels.height / scale) : Size(0, 0);
    contentSize_ = Size(dimensions_.width > 0 ? dimensions_.width : textSize_.width,
                        dimensions_.height > 0 ? dimensions_.height : textSize_.height);
    rasterScale_ = scale;
    dirty_ = false;
}

const Size& Label::getContentSize() const {
    if (dirty_ || rasterScale_ != Director::getInstance()->getContentScale()) updateContent();
    return contentSize_;
}

Size Label::getRasterPixelSize() const {
    getContentSize();
    return texture_ ? texture_->getContentSize() : Size(0, 0);
}

Texture2D* Label::getTexture() const {
    getContentSize();
    return texture_;
}

void Label::draw(RenderContext& context, const AffineTransform& nodeToWorld) {
    const Size& content = getContentSize();  // rasterises when needed
    if (!context.renderer || !texture_) return;
    const TextureId id = texture_->getName();
    if (id == 0) return;  // the renderer has no texture for it: nothing rather than a white box
    float x = 0;
    if (content.width > textSize_.width) {
        if (alignment_ == TextAlign::Center) x = (content.width - textSize_.width) / 2;
        if (alignment_ == TextAlign::Right) x = content.width - textSize_.width;
    }
    float y = content.height - textSize_.height;  // top-aligned in a taller box
    Color3B c = getDisplayedColor();
    uint8_t opacity = mul255(getDisplayedOpacity(), textColor_.a);
    if (context.alpha < 1.0f) opacity = uint8_t(std::lround(float(opacity) * std::max(0.0f, context.alpha)));
    Color4B color{mul255(c.r, textColor_.r), mul255(c.g, textColor_.g), mul255(c.b, textColor_.b), opacity};
    Vec2 p0 = nodeToWorld.apply({x, y});
    Vec2 p1 = nodeToWorld.apply({x + textSize_.width, y});
    Vec2 p2 = nodeToWorld.apply({x + textSize_.width, y + textSize_.height});
    Vec2 p3 = nodeToWorld.apply({x, y + textSize_.height});
    Quad q{{{p0.x, p0.y, 0, 1, color}, {p1.x, p1.y, 1, 1, color}, {p2.x, p2.y, 1, 0, color}, {p3.x, p3.y, 0, 0, color}}};
    context.renderer->drawQuad(id, blend_, q);
}

}  // namespace engine
