#include "engine/platform/Platform.h"

#include <cstdio>
#include <map>
#include <vector>

namespace engine {
namespace {

class SilentText : public TextRasterizer {
public:
    Image rasterize(const TextRequest&) override { return {}; }
};

class SilentAudio : public AudioEngine {
public:
    void playBackgroundMusic(const std::string&, bool) override { playing_ = true; }
    bool isBackgroundMusicPlaying() const override { return playing_; }
    void setBackgroundMusicVolume(float v) override { volume_ = v; }
    float getBackgroundMusicVolume() const override { return volume_; }
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    void playEffect(const std::string&, bool, float, float, float) override {}

private:
    bool playing_ = false;
    float volume_ = 1.0f;
};

class MemoryStore : public KeyValueStore {
public:
    int getIntegerForKey(const std::string& key, int def) override {
        auto it = values_.find(key);
        return it == values_.end() ? def : it->second;
    }
    void setIntegerForKey(const std::string& key, int value) override { values_[key] = value; }
    void flush() override {}

private:
    std::map<std::string, int> values_;
};

class NoFiles : public FileAccess {
public:
    std::optional<std::string> readFile(const std::string&) override { return std::nullopt; }
    bool exists(const std::string&) override { return false; }
};

class NoImages : public ImageDecoder {
public:
    Image decode(const std::string&) override { return {}; }
};

class ConsoleApp : public ApplicationServices {
public:
    std::string getCurrentLanguageCode() override { return "en"; }
    bool openURL(const std::string&) override { return false; }
    void writeLog(const std::string& line) override {
        std::fwrite(line.data(), 1, line.size(), stdout);
        if (line.empty() || line.back() != '\n') std::fputc('\n', stdout);
        std::fflush(stdout);
    }
};

class NoKit : public ServicesKit {
public:
    void initPlayServices() override {}
    void initRatingPrompt() override {}
    void setListener(PlayServicesListener*) override {}
    void signIn() override {}
    void submitScore(const std::string&, int) override {}
    void unlockAchievement(const std::string&) override {}
    void showLeaderboard(const std::string&) override {}
    void showAchievements() override {}
};

class NoTextInput : public TextInput {
public:
    bool available() const override { return false; }
    void begin(const TextInputRequest& request, TextInputDelegate* delegate) override {
        if (delegate) delegate->onTextFinished(request.text, false);
    }
    void end() override {}
};

struct Fallbacks {
    SilentText text;
    SilentAudio audio;
    MemoryStore store;
    NoFiles files;
    NoImages images;
    ConsoleApp app;
    NoKit kit;
    NoTextInput textInput;
};

Fallbacks& fallbacks() {
    static Fallbacks f;
    return f;
}

PlatformServices& current() {
    static PlatformServices s;
    return s;
}

unsigned int& generationCounter() {
    static unsigned int g = 1;
    return g;
}

}  // namespace

void Platform::install(const PlatformServices& services) {
    current() = services;
    ++generationCounter();
}

void Platform::installRenderer(Renderer* renderer) {
    PlatformServices services = current();
    services.renderer = renderer;
    install(services);
}

unsigned int Platform::generation() { return generationCounter(); }


Renderer* Platform::renderer() { return current().renderer; }
TextRasterizer& Platform::text() { return current().text ? *current().text : fallbacks().text; }
AudioEngine& Platform::audio() { return current().audio ? *current().audio : fallbacks().audio; }
KeyValueStore& Platform::store() { return current().store ? *current().store : fallbacks().store; }
FileAccess& Platform::files() { return current().files ? *current().files : fallbacks().files; }
ImageDecoder& Platform::images() { return current().images ? *current().images : fallbacks().images; }
ApplicationServices& Platform::app() { return current().app ? *current().app : fallbacks().app; }
ServicesKit& Platform::kit() { return current().kit ? *current().kit : fallbacks().kit; }
TextInput& Platform::textInput() { return current().textInput ? *current().textInput : fallbacks().textInput; }

void logv(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return;
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    Platform::app().writeLog(std::string(buf.data(), static_cast<size_t>(n)));
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

}  // namespace engine
