/*
 * Turns a text request into an RGBA image that is white throughout, with the glyph shapes held in
 * the alpha channel alone. A font name first becomes a source (packaged bytes or an installed
 * file), then an open face at one pixel size, and both steps are cached by key in the object.
 * Drawing picks a face for each character from a chain of candidates, breaks the text into lines,
 * groups neighbours that share a face into runs, measures those runs and finally copies their
 * alpha into the image. Nothing is drawn until both SDL_ttf and fontconfig have started. The
 * caches are plain maps changed without a lock, so calls on one object must not overlap.
 */
#include "platform/sdl/SdlTextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/Platform.h"
#include "platform/sdl/SdlSurface.h"
#include "platform/text/TextBreaking.h"

namespace corvanta::sdl {

using text::breakLines;
using text::decodeUtf8;
using text::encodeUtf8;
using text::LineRange;
using text::nextTabStop;

namespace {

// Upper bound for each side of the finished image, checked before its pixels are allocated. At the
// limit on both sides the buffer is 16384 * 16384 * 4 bytes, which is 1 GiB.
constexpr int kMaxImageSide = 16384;
// Number of cached entries, one for each source and size pair, at which the cache is emptied.
// Entries for fonts that failed to open count too.
constexpr size_t kMaxFaces = 48;

std::string lower(std::string s) {
    // The cast to unsigned char matters: a UTF-8 byte above 127 can be a negative char, and
    // std::tolower is undefined for that.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The installed file fontconfig chooses for a pattern, when it really covers what was
// asked (a family fontconfig merely substituted is fine: that is how "Arial" becomes
// the metric-compatible sans).
bool matchFile(FcPattern* pattern, std::string& path, int& index) {
    // Both substitutions have to come before the match: the first applies the user's and system's
    // rules (aliases among them), the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool ok = false;
    if (match) {
        FcChar8* file = nullptr;
        int idx = 0;
        // The string belongs to the match, so it is copied into path before the match is
        // destroyed. path and index are written only on success; on failure the caller's values
        // stay as they were.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            FcPatternGetInteger(match, FC_INDEX, 0, &idx);
            path = reinterpret_cast<const char*>(file);
            index = idx;
            ok = true;
        }
        FcPatternDestroy(match);
    }
    return ok;
}

// Chinese or Japanese first, by the device language; for other languages by the text
// (kana mean Japanese).
bool prefersJapanese(const std::string& language, const std::u32string& text) {
    if (language == "ja") return true;
    if (language == "zh") return false;
    return std::any_of(text.begin(), text.end(), [](char32_t c) { return c >= 0x3040 && c <= 0x30FF; });
}

}  // namespace

// Identity of a source within the face cache. Packaged bytes are known by their address, which
// stays unique because fontSources_ keeps them alive; they are opened with index 0, so the index
// is left out. A file needs its index, since one collection can hold several faces: index 2 of
// a.ttc gives "a.ttc#2".
std::string SdlTextRasterizer::FaceSource::key() const {
    if (bytes) return "mem:" + std::to_string(reinterpret_cast<uintptr_t>(bytes.get()));
    return path + "#" + std::to_string(index);
}

SdlTextRasterizer::SdlTextRasterizer(engine::FileAccess* files, std::string language)
    : files_(files), language_(std::move(language)) {
    if (TTF_Init() != 0) {
        engine::log("text: SDL_ttf could not start (%s); texts will not be shown", TTF_GetError());
        return;
    }
    if (!FcInit()) {
        engine::log("text: fontconfig could not start; texts will not be shown");
        // Undoes TTF_Init here, because the destructor calls TTF_Quit only when ready_ is set.
        TTF_Quit();
        return;
    }
    ready_ = true;
}

// Fonts are closed before TTF_Quit, and while the packaged bytes they read from still exist, since
// members are destroyed only after this body. When start-up failed, faces_ is empty because the
// public calls return early.
SdlTextRasterizer::~SdlTextRasterizer() {
    for (auto& [key, face] : faces_) {
        if (face.font) TTF_CloseFont(face.font);
    }
    if (ready_) TTF_Quit();
}

SdlTextRasterizer::FaceSource SdlTextRasterizer::sourceForFamily(const std::string& family, const char* lang) {
    // The language is part of the key, as it can change the match: "Arial|" without one, "Noto
    // Sans CJK JP|ja" with one.
    std::string key = family + "|" + (lang ? lang : "");
    auto it = familySources_.find(key);
    if (it != familySources_.end()) return it->second;
    FaceSource source;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (lang) {
        FcLangSet* langs = FcLangSetCreate();
        FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(lang));
        FcPatternAddLangSet(pattern, FC_LANG, langs);
        // The pattern holds its own copy of the language set, so ours is released at once.
        FcLangSetDestroy(langs);
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    if (!matchFile(pattern, source.path, source.index)) {
        engine::log("text: no installed font for the family \"%s\"", family.c_str());
    }
    FcPatternDestroy(pattern);
    // A miss is stored as well, as a source that is not valid, so fontconfig is asked and the log
    // line written once for each key.
    familySources_[key] = source;
    return source;
}

SdlTextRasterizer::FaceSource SdlTextRasterizer::sourceForFont(const std::string& font) {
    auto it = fontSources_.find(font);
    if (it != fontSources_.end()) return it->second;
    FaceSource source;
    const std::string low = lower(font);
    // The length test asks for at least one character before the extension, so the stem cut below
    // is not empty for a bare file name. The check uses the lowercase copy, while the file is read
    // under the name as given.
    const bool isFile = low.size() > 4 && (low.ends_with(".ttf") || low.ends_with(".otf") || low.ends_with(".ttc"));
    if (isFile) {
        if (files_) {
            if (auto bytes = files_->readFile(font)) source.bytes = std::make_shared<std::string>(std::move(*bytes));
        }
        if (!source.valid()) {
            // Not packaged: the installed family of that name ("fonts/arial.ttf" -> "arial").
            std::string stem = font.substr(font.find_last_of('/') + 1);
            stem = stem.substr(0, stem.size() - 4);
            source = sourceForFamily(stem, nullptr);
        }
    } else {
        source = sourceForFamily(font.empty() ? "sans-serif" : font, nullptr);
    }
    fontSources_[font] = source;
    return source;
}

// Last resort for a character that no face in the chain has. The result is cached by character,
// misses included, since the same character tends to come back.
SdlTextRasterizer::FaceSource SdlTextRasterizer::sourceForCodepoint(char32_t cp) {
    auto it = codepointSources_.find(cp);
    if (it != codepointSources_.end()) return it->second;
    FaceSource source;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, static_cast<FcChar32>(cp));
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    std::string path;
    int index = 0;
    if (matchFile(pattern, path, index)) {
        source.path = path;
        source.index = index;
    }
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    codepointSources_[cp] = source;
    return source;
}

SdlTextRasterizer::Face* SdlTextRasterizer::face(const FaceSource& source, int pixelSize) {
    if (!source.valid()) return nullptr;
    // Size is part of the key because a face is opened for one size: "a.ttc#2@32" and "a.ttc#2@48"
    // are two entries.
    std::string key = source.key() + "@" + std::to_string(pixelSize);
    auto it = faces_.find(key);
    // An entry without a font records an earlier failure to open, so the caller gets null without
    // another try or log line while that entry stays cached.
    if (it != faces_.end()) return it->second.font ? &it->second : nullptr;
    if (faces_.size() >= kMaxFaces) {
        // Window resizes ask for new sizes; start over rather than grow without bound.
        for (auto& [k, f] : faces_) {
            if (f.font) TTF_CloseFont(f.font);
        }
        faces_.clear();
    }
    Face f;
    if (source.bytes) {
        // SDL reads these bytes in place and does not copy them, so they must outlive the font;
        // fontSources_ holds them. The 1 in the next call hands the stream to SDL_ttf, which
        // closes it with the font.
        SDL_RWops* rw = SDL_RWFromConstMem(source.bytes->data(), static_cast<int>(source.bytes->size()));
        f.font = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, source.index) : nullptr;
    } else {
        f.font = TTF_OpenFontIndex(source.path.c_str(), pixelSize, source.index);
    }
    if (!f.font) {
        engine::log("text: cannot open the font %s: %s", source.bytes ? "(packaged)" : source.path.c_str(),
                    TTF_GetError());
    } else {
        f.ascent = TTF_FontAscent(f.font);
        // SDL_ttf reports the descent as a negative number below the baseline. It is kept positive
        // here, so that ascent + descent is a height: 20 and -5 give 25.
        f.descent = -TTF_FontDescent(f.font);
        f.lineSkip = TTF_FontLineSkip(f.font);
    }
    auto [pos, inserted] = faces_.emplace(key, f);
    return pos->second.font ? &pos->second : nullptr;
}

std::vector<SdlTextRasterizer::Face*> SdlTextRasterizer::fallbackChain(const std::string& font, int pixelSize,
                                                                       const std::u32string& text) {
    std::vector<Face*> chain;
    auto add = [&](Face* f) {
        // Drops faces that did not open, and repeats, which occur when two family names resolve to
        // the same file and index and so to the same cache entry.
        if (f && std::find(chain.begin(), chain.end(), f) == chain.end()) chain.push_back(f);
    };
    add(face(sourceForFont(font), pixelSize));
    // The CJK faces join only a text that the main font cannot draw whole: each one opened
    // costs megabytes (and time) for every text size.
    if (!chain.empty()) {
        bool whole = true;
        for (char32_t cp : text) {
            // Tabs and line breaks are laid out and not drawn. Without this skip, a font with no
            // glyph for them would bring in the CJK faces for a plain text of two lines.
            if (cp == '\t' || cp == '\n' || cp == '\r') continue;
            if (!TTF_GlyphIsProvided32(chain.front()->font, static_cast<Uint32>(cp))) {
                whole = false;
                break;
            }
        }
        if (whole) return chain;
    }
    FaceSource sc = sourceForFamily("Noto Sans CJK SC", "zh-cn");
    FaceSource jp = sourceForFamily("Noto Sans CJK JP", "ja");
    // Order matters because faceFor takes the first face that has the character, and many Han
    // characters are in both fonts with different shapes.
    if (prefersJapanese(language_, text)) {
        add(face(jp, pixelSize));
        add(face(sc, pixelSize));
    } else {
        add(face(sc, pixelSize));
        add(face(jp, pixelSize));
    }
    return chain;
}

SdlTextRasterizer::Face* SdlTextRasterizer::faceFor(std::vector<Face*>& chain, char32_t cp, int pixelSize) {
    if (chain.empty()) return nullptr;
    // Control characters stay with the main face, so they never start a search for a fallback
    // font.
    if (cp == '\t' || cp == '\n' || cp == '\r') return chain.front();
    for (Face* f : chain) {
        if (TTF_GlyphIsProvided32(f->font, static_cast<Uint32>(cp))) return f;
    }
    Face* extra = face(sourceForCodepoint(cp), pixelSize);
    // Fontconfig returns the nearest font, which may still lack the character, so the glyph is
    // checked before the face joins the chain. Once joined, it also serves later characters of the
    // same text.
    if (extra && TTF_GlyphIsProvided32(extra->font, static_cast<Uint32>(cp))) {
        chain.push_back(extra);
        return extra;
    }
    return chain.front();  // drawn as the font's "missing glyph" box
}

std::string SdlTextRasterizer::familyFor(const std::string& font, char32_t codepoint, const std::string& text) {
    if (!ready_) return {};
    std::u32string decoded = decodeUtf8(text);
    decoded.push_back(codepoint);  // the character is drawn in that text
    // The size only has to be one at which a face can be opened, since the family name does not
    // depend on it.
    auto chain = fallbackChain(font, 32, decoded);
    Face* f = faceFor(chain, codepoint, 32);
    const char* name = f ? TTF_FontFaceFamilyName(f->font) : nullptr;
    return name ? name : "";
}

engine::Image SdlTextRasterizer::rasterize(const engine::TextRequest& request) {
    if (!ready_ || request.text.empty()) return {};
    // Written as a negated comparison so that NaN is refused along with sizes below 1.
    if (!(request.pixelSize >= 1)) return {};
    const int pixelSize = static_cast<int>(std::lround(std::min(request.pixelSize, 2000.0f)));
    const std::u32string text = decodeUtf8(request.text);

    std::vector<Face*> chain = fallbackChain(request.font, pixelSize, text);
    if (chain.empty()) return {};
    Face* main = chain.front();

    // Which face draws each character, and how far it advances the pen.
    std::vector<Face*> faceOf(text.size());
    // These advances only decide where lines break; the runs are measured again as whole strings
    // further down. A character whose metrics cannot be read counts as 0 wide.
    std::vector<int> advance(text.size(), 0);
    for (size_t i = 0; i < text.size(); ++i) {
        faceOf[i] = faceFor(chain, text[i], pixelSize);
        int adv = 0;
        if (TTF_GlyphMetrics32(faceOf[i]->font, static_cast<Uint32>(text[i]), nullptr, nullptr, nullptr, nullptr,
                               &adv) == 0) {
            advance[i] = adv;
        }
    }
    int spaceAdvance = 0;
    TTF_GlyphMetrics32(main->font, ' ', nullptr, nullptr, nullptr, nullptr, &spaceAdvance);
    // A tab stop every four spaces of the main font: a space of 8 pixels gives stops 32 apart. The
    // lower bound of 1 keeps the distance positive when the space has no width.
    const int tabWidth = std::max(1, spaceAdvance * 4);

    const std::vector<LineRange> lines =
        breakLines(text, [&](size_t i, int penX) {
            if (text[i] == '\t') return nextTabStop(penX, tabWidth) - penX;
            return advance[i];
        }, request.wrapWidthPixels);

    // Lay out each line as runs of one face, placed by their rendered widths.
    struct Run {
        Face* face;
        std::string utf8;
        int x;
    };
    std::vector<std::vector<Run>> runs(lines.size());
    std::vector<int> lineWidth(lines.size(), 0);
    // Starts from the main face and grows with each face that draws a run, so a taller fallback
    // font gets its room. Faces in the chain that draw nothing have no effect.
    int ascent = main->ascent, descent = main->descent, lineSkip = main->lineSkip;
    for (size_t l = 0; l < lines.size(); ++l) {
        int pen = 0;
        size_t i = lines[l].begin;
        while (i < lines[l].end) {
            if (text[i] == '\t') {
                pen = nextTabStop(pen, tabWidth);
                ++i;
                continue;
            }
            // A run is the longest stretch with one face and no tab. "ab", two Han characters from
            // a fallback face, a tab and "c" make three runs, with the tab only moving the pen.
            size_t j = i;
            while (j < lines[l].end && text[j] != '\t' && faceOf[j] == faceOf[i]) ++j;
            Run run{faceOf[i], encodeUtf8(text.substr(i, j - i)), pen};
            int w = 0, h = 0;
            if (TTF_SizeUTF8(run.face->font, run.utf8.c_str(), &w, &h) != 0) w = 0;
            pen += w;
            ascent = std::max(ascent, run.face->ascent);
            descent = std::max(descent, run.face->descent);
            lineSkip = std::max(lineSkip, run.face->lineSkip);
            runs[l].push_back(std::move(run));
            i = j;
        }
        lineWidth[l] = pen;
    }
    // One height serves all lines, so the spacing stays even when only one line uses a fallback
    // font. Taking the larger value keeps a line's descent clear of the next line's ascent.
    const int lineHeight = std::max(lineSkip, ascent + descent);
    const int width = *std::max_element(lineWidth.begin(), lineWidth.end());
    const int height = lineHeight * static_cast<int>(lines.size());
    if (width <= 0 || height <= 0) return {};
    if (width > kMaxImageSide || height > kMaxImageSide) {
        engine::log("text: a text of %dx%d pixels is too large to show", width, height);
        return {};
    }

    engine::Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    // Transparent pixels are white too, so that scaling or filtering the image does not bleed dark
    // colour into the glyph edges. From here on only alpha is written.
    for (size_t p = 0; p < image.rgba.size(); p += 4) image.rgba[p] = image.rgba[p + 1] = image.rgba[p + 2] = 255;

    const SDL_Color white{255, 255, 255, 255};
    for (size_t l = 0; l < lines.size(); ++l) {
        int offset = 0;
        // Each line is shifted within the widest one. With a width of 101 and a line of 50,
        // centring gives 25, as the half pixel is dropped.
        if (request.align == engine::TextAlign::Center) offset = (width - lineWidth[l]) / 2;
        if (request.align == engine::TextAlign::Right) offset = width - lineWidth[l];
        // Runs of different faces share this baseline, and each starts its own ascent above it.
        // With a line height of 28 and an ascent of 20, the second line's baseline is 48, and a
        // face with ascent 16 starts at row 32.
        const int baseline = static_cast<int>(l) * lineHeight + ascent;
        for (const Run& run : runs[l]) {
            SurfacePtr glyphs(TTF_RenderUTF8_Blended(run.face->font, run.utf8.c_str(), white));
            if (!glyphs) continue;
            // Fixes the layout so that alpha is the top byte of each 32-bit pixel, which the shift
            // by 24 below relies on.
            SurfacePtr argb(SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_ARGB8888, 0));
            if (!argb || SDL_LockSurface(argb.get()) != 0) continue;
            const int x0 = offset + run.x;
            const int y0 = baseline - run.face->ascent;
            for (int y = 0; y < argb->h; ++y) {
                const int ty = y0 + y;
                if (ty < 0 || ty >= height) continue;
                // The pitch counts bytes and may include padding, so the row is found through a
                // byte pointer before the cast to pixels.
                const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                                    y * argb->pitch);
                uint8_t* dst = image.rgba.data() + static_cast<size_t>(ty) * width * 4;
                for (int x = 0; x < argb->w; ++x) {
                    const int tx = x0 + x;
                    if (tx < 0 || tx >= width) continue;
                    const uint8_t a = static_cast<uint8_t>(src[x] >> 24);
                    uint8_t& da = dst[tx * 4 + 3];
                    // Keeps the stronger coverage where neighbouring runs overlap: 90 over 200
                    // stays 200, so the empty part of one run's box cannot erase the glyph beside
                    // it.
                    if (a > da) da = a;
                }
            }
            SDL_UnlockSurface(argb.get());
        }
    }
    return image;
}

}  // namespace corvanta::sdl
