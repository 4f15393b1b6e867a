#pragma once
// An image on screen. Content size = image size in pixels (= design units); anchor
// (0.5, 0.5). A missing or unreadable image gives an empty sprite of size 0 that works
// in every other respect (and draws nothing), with one log line; create() never returns
// nullptr for it.
#include <string>

#include "engine/Node.h"
#include "engine/Texture2D.h"

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();  // empty
    static Sprite* create(const std::string& imageName);
    static Sprite* createWithTexture(Texture2D* texture);
    ~Sprite() override;
    Sprite* asSprite() override { return this; }
    bool init() override;

    // Replaces the image; the content size becomes the new image's size (0 when missing).
    virtual void setTexture(const std::string& imageName);
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // The image file's name when set by name ("" for a texture set directly).
    const std::string& getImageName() const { return imageName_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }

    // The quad covers the content rectangle; colour = displayed colour and opacity.
    void draw(RenderContext& context, const AffineTransform& nodeToWorld) override;

protected:
    Sprite();
    Texture2D* texture_ = nullptr;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool flippedX_ = false;
    bool flippedY_ = false;
    std::string imageName_;
};

}  // namespace engine
