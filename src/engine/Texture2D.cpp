#include "engine/Texture2D.h"

#include "engine/platform/Platform.h"

namespace engine {

Texture2D* Texture2D::createWithImage(Image image, ImageSource source) {
    if (image.empty()) return nullptr;
    auto* t = new Texture2D();
    t->width_ = image.width;
    t->height_ = image.height;
    t->image_ = std::move(image);
    t->source_ = std::move(source);
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() {
    if (id_ != 0 && uploadedTo_ && uploadedTo_ == Platform::renderer() && generation_ == Platform::generation())
        uploadedTo_->destroyTexture(id_);
}

TextureId Texture2D::getName() {
    Renderer* r = Platform::renderer();
    if (!r) return 0;
    if (id_ != 0 && uploadedTo_ == r && generation_ == Platform::generation()) return id_;

    if (image_.empty() && source_) {
        image_ = source_();
        if (image_.empty()) {
            // The source could not give the pixels again (a file gone since): draws nothing.
            log("engine: a %dx%d texture cannot be made again for the new renderer", width_, height_);
            source_ = nullptr;
        }
    }
    id_ = image_.empty() ? 0 : r->createTexture(image_);
    uploadedTo_ = r;
    generation_ = Platform::generation();
    if (id_ != 0 && source_) image_ = Image{};
    return id_;
}

}  // namespace engine
