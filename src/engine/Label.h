#pragma once
// Text on screen. Content size is in design units; anchor (0.5, 0.5).
//
// The text is rasterised through Platform::text() at the screen's pixel size
// (design size x frame height / design height) so it stays sharp, and shown scaled back to
// design units. It is rasterised again when the text, font, size, alignment, wrap width or
// that scale changes (lazily: at the next getContentSize() or draw).
//
// Fonts: createWithSystemFont uses a family name ("Arial"); createWithTTF a resource font
// file ("fonts/arial.ttf"). Setting a system font name or size on a TTF label switches it
// to the system font.
#include <string>

#include "engine/Node.h"
#include "engine/Texture2D.h"
#include "engine/platform/TextRasterizer.h"

namespace engine {

using TextHAlignment = TextAlign;

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
    TTFConfig() = default;
    TTFConfig(const std::string& file, float size) : fontFilePath(file), fontSize(size) {}
};

class Label : public Node {
public:
    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& fontFamily, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextAlign alignment = TextAlign::Left);
    Label* asLabel() override { return this; }
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextAlign alignment = TextAlign::Left);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextAlign alignment = TextAlign::Left, float maxLineWidth = 0);
    ~Label() override;
    bool init() override;

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setSystemFontName(const std::string& family);
    const std::string& getSystemFontName() const { return systemFont_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return systemFontSize_; }
    void setTTFConfig(const TTFConfig& config);  // switches to the TTF font
    const TTFConfig& getTTFConfig() const { return ttf_; }
    bool isSystemFont() const { return useSystemFont_; }
    // The font and size in use.
    const std::string& getFontName() const { return useSystemFont_ ? systemFont_ : ttf_.fontFilePath; }
    float getFontSize() const { return useSystemFont_ ? systemFontSize_ : ttf_.fontSize; }

    void setAlignment(TextAlign alignment);
    void setHorizontalAlignment(TextAlign alignment) { setAlignment(alignment); }
    TextAlign getAlignment() const { return alignment_; }
    TextAlign getHorizontalAlignment() const { return alignment_; }

    // Lines longer than this many design units wrap (also between characters without
    // spaces, for Chinese and Japanese); 0 = no wrapping.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // Kept for compatibility: wrapping without spaces is always on.
    void setLineBreakWithoutSpace(bool enabled) { lineBreakWithoutSpace_ = enabled; }
    bool isLineBreakWithoutSpace() const { return lineBreakWithoutSpace_; }
    // A fixed box: width (wraps at it) and height; 0 = follow the text.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setHeight(float height) { setDimensions(dimensions_.width, height); }

    // Text colour, multiplied with the node colour (setColor) when drawn.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    const Size& getContentSize() const override;
    void setContentSize(const Size& size) override;  // same as setDimensions
    void draw(RenderContext& context, const AffineTransform& nodeToWorld) override;

    // The rasterised text (engine and test use): its size in pixels and the scale used.
    Size getRasterPixelSize() const;
    float getRasterScale() const { return rasterScale_; }
    Texture2D* getTexture() const;

protected:
    Label();
    void markDirty() { dirty_ = true; }
    void updateContent() const;

    std::string text_;
    std::string systemFont_ = "Arial";
    float systemFontSize_ = 12;
    TTFConfig ttf_;
    bool useSystemFont_ = true;
    TextAlign alignment_ = TextAlign::Left;
    float maxLineWidth_ = 0;
    bool lineBreakWithoutSpace_ = false;
    Size dimensions_;
    Color4B textColor_;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;

    mutable bool dirty_ = true;
    mutable float rasterScale_ = 0;
    mutable Texture2D* texture_ = nullptr;
    mutable Size textSize_;  // design units
};

}  // namespace engine
