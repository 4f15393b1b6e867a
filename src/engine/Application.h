#pragma once
// The application base class. The game derives one object from it; the front end creates
// it, calls initGLContextAttrs(), makes the view, and then applicationDidFinishLaunching().
//
// Front end protocol:
//   start:         initGLContextAttrs(); (view); applicationDidFinishLaunching()
//   minimised:     applicationDidEnterBackground()    restored: applicationWillEnterForeground()
//   window resize: applicationScreenSizeWillChange(); view->setFrameSize(w, h);
//                  applicationScreenSizeDidChange(w, h)   (the game sets the design
//                  resolution again and relays its scenes out there)
#include <string>

#include "engine/ValueTypes.h"

namespace engine {

struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

// Device languages (the order of the classic engines' enumeration).
enum class LanguageType {
    ENGLISH = 0, CHINESE, FRENCH, ITALIAN, GERMAN, SPANISH, DUTCH, RUSSIAN, KOREAN, JAPANESE,
    HUNGARIAN, PORTUGUESE, ARABIC, NORWEGIAN, POLISH, TURKISH, UKRAINIAN, ROMANIAN, BULGARIAN,
    BELARUSIAN,
};

class Application {
public:
    // Registers the object as the application singleton (the latest one made).
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application object, or nullptr before one exists.
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationScreenSizeWillChange() {}
    virtual void applicationScreenSizeDidChange(int /*width*/, int /*height*/) {}

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // Through Platform::app().
    std::string getCurrentLanguageCode() const;  // "en", "zh", "ja", ...
    LanguageType getCurrentLanguage() const;     // ENGLISH for unknown codes
    bool openURL(const std::string& url);
};

}  // namespace engine
