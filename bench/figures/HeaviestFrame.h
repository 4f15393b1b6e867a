#pragma once
// Finds the heaviest frame of a run: the one whose textures weigh the most (the bytes of
// the distinct images it draws). A plain program that shows that frame must hold those
// images, so it is the memory baseline of a journey. Forwards everything to the real
// renderer; keeps the images of the live textures and of the heaviest frame so far.
#include <map>
#include <set>
#include <string>

#include "FrameReplay.h"

namespace figures {

class HeaviestFrameRecorder : public ForwardingRenderer {
public:
    explicit HeaviestFrameRecorder(Renderer& real) : ForwardingRenderer(real) {}
    void setView(const Size& view) override {
        view_ = view;
        ForwardingRenderer::setView(view);
    }
    TextureId createTexture(const Image& image) override {
        const TextureId id = ForwardingRenderer::createTexture(image);
        if (id != 0) {
            images_[id] = image;
            live_.insert(id);
        }
        return id;
    }
    void destroyTexture(TextureId id) override {
        ForwardingRenderer::destroyTexture(id);
        live_.erase(id);
        if (!bestIds_.count(id)) images_.erase(id);
    }
    void beginFrame(const Color3B& clear) override {
        current_ = {clear, {}};
        currentIds_.clear();
        currentBytes_ = 0;
        ForwardingRenderer::beginFrame(clear);
    }
    void drawQuad(TextureId texture, const BlendFunc& blend, const Quad& quad) override {
        current_.quads.push_back({texture, blend, quad});
        if (currentIds_.insert(texture).second) {
            auto it = images_.find(texture);
            if (it != images_.end()) currentBytes_ += it->second.rgba.size();
        }
        ForwardingRenderer::drawQuad(texture, blend, quad);
    }
    void endFrame() override {
        ForwardingRenderer::endFrame();
        if (currentBytes_ <= bestBytes_) return;
        best_ = current_;
        bestIds_ = currentIds_;
        bestBytes_ = currentBytes_;
        bestView_ = view_;
        for (auto it = images_.begin(); it != images_.end();)
            it = live_.count(it->first) || bestIds_.count(it->first) ? std::next(it) : images_.erase(it);
    }

    size_t bytes() const { return bestBytes_; }
    size_t quads() const { return best_.quads.size(); }
    // The heaviest frame with its images, in the file format of figures_plain_sdl --frame.
    bool save(const std::string& path) const {
        Recording rec;
        rec.viewSize = bestView_;
        rec.frames.push_back(best_);
        for (TextureId id : bestIds_)
            if (auto it = images_.find(id); it != images_.end()) rec.images[id] = it->second;
        return saveFrame(path, rec, 0);
    }

private:
    Size view_{1280, 1920};
    std::map<TextureId, Image> images_;
    std::set<TextureId> live_;
    Recording::Frame current_;
    std::set<TextureId> currentIds_;
    size_t currentBytes_ = 0;
    Recording::Frame best_;
    std::set<TextureId> bestIds_;
    size_t bestBytes_ = 0;
    Size bestView_{1280, 1920};
};

}  // namespace figures
