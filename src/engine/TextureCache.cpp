#include "engine/TextureCache.h"

#include "engine/platform/Platform.h"

namespace engine {

TextureCache::~TextureCache() { removeAllTextures(); }

Texture2D* TextureCache::addImage(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    std::optional<std::string> bytes = Platform::files().readFile(name);
    Image image;
    if (bytes) image = Platform::images().decode(*bytes);
    if (image.empty()) {
        if (failed_.insert(name).second) {
            log("engine: image \"%s\" is %s; its sprites stay empty", name.c_str(), bytes ? "unreadable" : "missing");
        }
        return nullptr;
    }
    failed_.erase(name);
    // Once uploaded, the pixels live in the renderer only; a new renderer reads the file again.
    auto readAgain = [name]() -> Image {
        std::optional<std::string> again = Platform::files().readFile(name);
        return again ? Platform::images().decode(*again) : Image{};
    };
    return insert(Texture2D::createWithImage(std::move(image), readAgain), name);
}

Texture2D* TextureCache::addImage(Image image, const std::string& key) {
    return insert(Texture2D::createWithImage(std::move(image)), key);
}

Texture2D* TextureCache::insert(Texture2D* texture, const std::string& key) {
    if (!texture) return nullptr;
    texture->retain();
    removeTextureForKey(key);
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto it = textures_.find(name);
    if (it == textures_.end()) return;
    Texture2D* t = it->second;
    textures_.erase(it);
    t->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        Texture2D* t = it->second;
        if (t->getReferenceCount() == 1) {
            it = textures_.erase(it);
            t->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    failed_.clear();
    std::map<std::string, Texture2D*> old;
    old.swap(textures_);
    for (auto& [name, t] : old) t->release();
}

}  // namespace engine
