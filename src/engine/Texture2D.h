#pragma once
// A decoded image and its texture in the front end's Renderer. The texture is uploaded
// lazily, the first time it is needed while a renderer is installed (again after a new
// Platform::install), and destroyed with the Texture2D.
//
// A texture made with an ImageSource lets go of its pixels once the renderer holds them,
// so an image is kept in memory once, by the renderer; should a new renderer need it, the
// source gives the pixels again. Without a source the pixels are kept.
#include <functional>
#include <string>

#include "engine/Ref.h"
#include "engine/platform/Image.h"
#include "engine/platform/Renderer.h"
#include "engine/ValueTypes.h"

namespace engine {

// Gives a texture's pixels again (the file decoded anew, the text rasterised anew).
using ImageSource = std::function<Image()>;

class Texture2D : public Ref {
public:
    // Takes the image (moved in, or copied); nullptr for an empty image.
    static Texture2D* createWithImage(Image image, ImageSource source = {});
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Image size in pixels = design units.
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // Whether the pixels are held here (false once handed to the renderer for good).
    bool holdsPixels() const { return !image_.empty(); }

    // The renderer's texture id, uploading first if needed; 0 without a renderer.
    TextureId getName();
    TextureId getTextureId() { return getName(); }
    bool isUploaded() const { return id_ != 0; }

protected:
    Texture2D() = default;

private:
    Image image_;  // empty once the renderer holds the pixels and a source can give them again
    ImageSource source_;
    int width_ = 0, height_ = 0;
    TextureId id_ = 0;
    Renderer* uploadedTo_ = nullptr;
    unsigned int generation_ = 0;
};

}  // namespace engine
