#pragma once
// The one place where the engine and the game find the front end's services.
// The front end (or a test) installs them at start-up; nothing here is owned.
#include <cstdarg>
#include <string>

#include "engine/platform/ApplicationServices.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/ImageDecoder.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/ServicesKit.h"
#include "engine/platform/TextInput.h"
#include "engine/platform/TextRasterizer.h"

namespace engine {

struct PlatformServices {
    Renderer* renderer = nullptr;
    TextRasterizer* text = nullptr;
    AudioEngine* audio = nullptr;
    KeyValueStore* store = nullptr;
    FileAccess* files = nullptr;
    ImageDecoder* images = nullptr;
    ApplicationServices* app = nullptr;
    ServicesKit* kit = nullptr;
    TextInput* textInput = nullptr;
};

class Platform {
public:
    // Installs the services; pointers that are null are replaced by silent stand-ins
    // (no sound, an in-memory store, no files, no images, "en", log to
    // standard output, a services kit that does nothing, no text input).
    static void install(const PlatformServices& services);
    // The same services with another renderer (a new window's, or one that records).
    static void installRenderer(Renderer* renderer);
    static Renderer* renderer();           // may be null (no drawing)
    static TextRasterizer& text();
    static AudioEngine& audio();
    static KeyValueStore& store();
    static FileAccess& files();
    static ImageDecoder& images();
    static ApplicationServices& app();
    static ServicesKit& kit();
    static TextInput& textInput();
    // Counts the calls of install(): textures made for an earlier renderer are made again.
    static unsigned int generation();
};

// printf-style log line through the application services.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);

}  // namespace engine
