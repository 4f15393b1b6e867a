#include "engine/Application.h"

#include <map>

#include "engine/platform/Platform.h"

namespace engine {

namespace {
Application* g_app = nullptr;
GLContextAttrs g_attrs;
}  // namespace

Application::Application() { g_app = this; }

Application::~Application() {
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }

GLContextAttrs Application::getGLContextAttrs() { return g_attrs; }

std::string Application::getCurrentLanguageCode() const { return Platform::app().getCurrentLanguageCode(); }

LanguageType Application::getCurrentLanguage() const {
    static const std::map<std::string, LanguageType> codes = {
        {"en", LanguageType::ENGLISH},   {"zh", LanguageType::CHINESE},    {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},   {"de", LanguageType::GERMAN},     {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},    {"ko", LanguageType::KOREAN},
        {"ja", LanguageType::JAPANESE},  {"hu", LanguageType::HUNGARIAN},  {"pt", LanguageType::PORTUGUESE},
        {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN},  {"no", LanguageType::NORWEGIAN},
        {"pl", LanguageType::POLISH},    {"tr", LanguageType::TURKISH},    {"uk", LanguageType::UKRAINIAN},
        {"ro", LanguageType::ROMANIAN},  {"bg", LanguageType::BULGARIAN},  {"be", LanguageType::BELARUSIAN},
    };
    std::string code = getCurrentLanguageCode().substr(0, 2);
    auto it = codes.find(code);
    return it == codes.end() ? LanguageType::ENGLISH : it->second;
}

bool Application::openURL(const std::string& url) { return Platform::app().openURL(url); }

}  // namespace engine
