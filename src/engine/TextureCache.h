#pragma once
// Textures by resource name ("piece-3.png"), decoded once through Platform::files() and
// Platform::images(). The Director owns one (Director::getTextureCache()).
#include <map>
#include <set>
#include <string>

#include "engine/Texture2D.h"

namespace engine {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The cached texture, or a new one read and decoded now; nullptr (and nothing cached)
    // when the file is missing or does not decode, with a log line the first time a name
    // fails (until the cache is emptied), however many sprites ask for it. Owned by the cache.
    Texture2D* addImage(const std::string& name);
    // Registers an already decoded image under `key` (replacing an earlier one).
    Texture2D* addImage(const Image& image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& name) const;

    void removeTextureForKey(const std::string& name);
    // Forgets every texture (sprites keep the ones they hold).
    void removeAllTextures();
    void purge() { removeAllTextures(); }
    size_t size() const { return textures_.size(); }

private:
    std::map<std::string, Texture2D*> textures_;
    std::set<std::string> failed_;  // names already reported missing or unreadable
};

}  // namespace engine
