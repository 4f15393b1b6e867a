#pragma once
// A decoded image and its texture in the front end's Renderer. The texture is uploaded
// lazily, the first time it is needed while a renderer is installed (again after a new
// Platform::install), and destroyed with the Texture2D.
#include <string>

#include "engine/Ref.h"
#include "engine/platform/Image.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/Types.h"

namespace engine {

class Texture2D : public Ref {
public:
    // Takes a copy of the image; nullptr for an empty image.
    static Texture2D* createWithImage(const Image& image);
    ~Texture2D() override;

    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    // Image size in pixels = design units.
    Size getContentSize() const { return Size(float(image_.width), float(image_.height)); }
    const Image& getImage() const { return image_; }

    // The renderer's texture id, uploading first if needed; 0 without a renderer.
    TextureId getName();
    TextureId getTextureId() { return getName(); }
    bool isUploaded() const { return id_ != 0; }

protected:
    Texture2D() = default;

private:
    Image image_;
    TextureId id_ = 0;
    Renderer* uploadedTo_ = nullptr;
    unsigned int generation_ = 0;
};

}  // namespace engine
