#include "engine/Texture2D.h"

#include "engine/platform/Platform.h"

namespace engine {

Texture2D* Texture2D::createWithImage(const Image& image) {
    if (image.empty()) return nullptr;
    auto* t = new Texture2D();
    t->image_ = image;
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
    if (id_ == 0 || uploadedTo_ != r || generation_ != Platform::generation()) {
        id_ = r->createTexture(image_);
        uploadedTo_ = r;
        generation_ = Platform::generation();
    }
    return id_;
}

}  // namespace engine
