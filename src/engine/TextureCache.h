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
    // Registers an already decoded image under `key` (replacing an earlier one). Its
    // pixels are kept, as there is no file to read them from again.
    Texture2D* addImage(Image image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& name) const;

    void removeTextureForKey(const std::string& name);
    // Forgets every texture (sprites keep the ones they hold).
    void removeAllTextures();
    // Forgets the textures that nothing but the cache holds (the Director does this once
    // a scene has gone); they are read again when next asked for.
    void removeUnusedTextures();
    void purge() { removeAllTextures(); }
    size_t size() const { return textures_.size(); }

private:
    Texture2D* insert(Texture2D* texture, const std::string& key);

    std::map<std::string, Texture2D*> textures_;
    std::set<std::string> failed_;  // names already reported missing or unreadable
};

}  // namespace engine
