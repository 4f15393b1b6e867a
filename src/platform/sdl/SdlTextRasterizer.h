#pragma once
// Text to white-on-transparent RGBA with SDL2_ttf, fonts found through fontconfig.
//
// A font is a system family ("Arial") or a resource file ("fonts/arial.ttf"); a resource
// file that is not packaged is looked up by its stem as a family, so both resolve to
// the installed metric-compatible sans. Characters the font lacks are drawn with a CJK
// font of the device language (Noto Sans CJK SC for zh, JP for ja), and failing that
// with whatever installed font fontconfig names for the character.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/FileAccess.h"
#include "engine/platform/TextRasterizer.h"

typedef struct _TTF_Font TTF_Font;

namespace corvanta::sdl {

class SdlTextRasterizer : public engine::TextRasterizer {
public:
    // files: where resource fonts are read from (may be null); language: two letters.
    SdlTextRasterizer(engine::FileAccess* files, std::string language);
    ~SdlTextRasterizer() override;
    SdlTextRasterizer(const SdlTextRasterizer&) = delete;
    SdlTextRasterizer& operator=(const SdlTextRasterizer&) = delete;

    engine::Image rasterize(const engine::TextRequest& request) override;

    // The family name of the face that draws `codepoint` of a text in `font` (for
    // diagnostics and tests); `text` is the whole text (it decides between the CJK fonts
    // when the device language is neither Chinese nor Japanese).
    std::string familyFor(const std::string& font, char32_t codepoint, const std::string& text = {});
    bool ready() const { return ready_; }

private:
    struct FaceSource {
        std::string path;                      // a file, or empty for resource bytes
        int index = 0;                         // face within a collection
        std::shared_ptr<std::string> bytes;    // a resource font in memory
        bool valid() const { return !path.empty() || bytes; }
        std::string key() const;
    };
    struct Face {
        TTF_Font* font = nullptr;
        int ascent = 0, descent = 0, lineSkip = 0;
    };

    FaceSource sourceForFont(const std::string& font);
    FaceSource sourceForFamily(const std::string& family, const char* lang);
    FaceSource sourceForCodepoint(char32_t cp);
    Face* face(const FaceSource& source, int pixelSize);
    // The faces that draw a text, in order of preference: the requested font first.
    std::vector<Face*> fallbackChain(const std::string& font, int pixelSize, const std::u32string& text);
    Face* faceFor(std::vector<Face*>& chain, char32_t cp, int pixelSize);

    engine::FileAccess* files_;
    std::string language_;
    bool ready_ = false;
    std::map<std::string, FaceSource> fontSources_;        // by requested font name
    std::map<std::string, FaceSource> familySources_;      // by family + language
    std::map<char32_t, FaceSource> codepointSources_;      // last-resort fallbacks
    std::map<std::string, Face> faces_;                    // by source key + size
};

}  // namespace corvanta::sdl
