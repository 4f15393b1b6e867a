// The packaged resources: every image and sound the game loads by name is there after a
// build, decodes with the libraries the game uses, and fits where the game puts it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/ColourSymbols.h"
#include "data/DataManager.h"
#include "scenes/play/BoardSymbols.h"
#include "scenes/play/Game.h"

namespace fs = std::filesystem;

namespace {

const fs::path kResources = CORVANTA_TEST_RESOURCE_DIR;
const fs::path kSources = CORVANTA_TEST_SOURCE_DIR;

constexpr int kCellPitch = 162;        // base tiles stand this far apart
constexpr int kBaseCornerRadius = 44;  // a lone cell's rounding, at the cell's edge

// ---------------------------------------------------------------------------------------
// Images

// Pixel-size limits come from where each image is drawn (one pixel = one design unit).
struct ImageCase {
    const char* name;
    int minW, maxW, minH, maxH;
    const char* why;
};

// Squares with a ±tolerance, for the many icons that are one.
constexpr ImageCase square(const char* name, int size, int tolerance, const char* why) {
    return {name, size - tolerance, size + tolerance, size - tolerance, size + tolerance, why};
}

const ImageCase kImages[] = {
    {"whitepixel.png", 1, 1, 1, 1, "stretched to any size and tinted: one white pixel"},
    {"gradient.png", 1, 1, 2048, 2048, "y scale is H / 2048, x scale W: exactly 1 x 2048"},
    square("piece-3.png", 152, 6, "cell pitch 162: at 0.875 it nearly fills a cell, at 0.7 the target's hole"),
    square("border-3.png", 128, 6, "stage tiles stand 138 apart; a piece at 0.875 covers it"),
    square("btn-labelled-tile.png", 128, 0, "the Back and More tiles: their words stand at (64, 19) in it"),
    square("base-1-0000.png", 166, 0, "the 162 cell and 2 past it each side: neighbours overlap"),
    square("base-1-1000.png", 166, 0, "the 162 cell and 2 past it each side: neighbours overlap"),
    square("base-1-0100.png", 166, 0, "the 162 cell and 2 past it each side: neighbours overlap"),
    square("base-1-0010.png", 166, 0, "the 162 cell and 2 past it each side: neighbours overlap"),
    square("base-1-0001.png", 166, 0, "the 162 cell and 2 past it each side: neighbours overlap"),
    square("base-1-1010.png", 166, 0, "the 162 cell and 2 past it each side: neighbours overlap"),
    square("base-1-1001.png", 166, 0, "the 162 cell and 2 past it each side: neighbours overlap"),
    square("base-1-0110.png", 166, 0, "the 162 cell and 2 past it each side: neighbours overlap"),
    square("base-1-0101.png", 166, 0, "the 162 cell and 2 past it each side: neighbours overlap"),
    square("base-1-1111.png", 166, 0, "the 162 cell and 2 past it each side: neighbours overlap"),
    square("star.png", 80, 10, "stars stand 100 apart"),
    square("btn-retry.png", 128, 16, "mirrors the Back button; spins, so square"),
    square("btn-skip.png", 128, 16, "mirrors the Back button; rocks, so square"),
    {"arrow-up.png", 60, 130, 80, 150, "a hint over one 162 cell"},
    square("tut-correct.png", 112, 24, "a mark on the corner between four cells"),
    {"title-card-b-0.png", 940, 1060, 400, 600, "about 1000 wide, between the top and the Play button"},
    {"title-card-b-1.png", 940, 1060, 400, 600, "about 1000 wide, between the top and the Play button"},
    {"title-card-b-2.png", 940, 1060, 400, 600, "about 1000 wide, between the top and the Play button"},
    {"btn-play.png", 500, 512, 140, 170, "left edge at -253 of a centred 506 row; rows 182 apart"},
    {"btn-extramodes.png", 220, 250, 140, 170, "half the 506 row, less a gap"},
    {"btn-settings.png", 220, 250, 140, 170, "half the 506 row, less a gap"},
    square("btn-endless.png", 150, 12, "fan positions 170 apart"),
    square("btn-move.png", 150, 12, "fan positions 170 apart"),
    square("btn-blind.png", 150, 12, "fan positions 170 apart"),
    square("btn-reblind.png", 150, 12, "fan positions 170 apart"),
    square("btn-credit.png", 150, 12, "fan positions 170 apart"),
    square("btn-music-0.png", 150, 12, "fan positions 170 apart"),
    square("btn-music-1.png", 150, 12, "fan positions 170 apart"),
    square("btn-more.png", 150, 12, "fan positions 170 apart"),
    square("btn-sound-0.png", 150, 12, "fan positions 170 apart"),
    square("btn-sound-1.png", 150, 12, "fan positions 170 apart"),
    square("btn-symbols-0.png", 172, 12, "its word fits the disc; fan positions 170 apart"),
    square("btn-symbols-1.png", 172, 12, "its word fits the disc; fan positions 170 apart"),
    square("btn-fb.png", 150, 12, "fan positions 170 apart"),
    square("btn-trophy.png", 150, 12, "fan positions 170 apart"),
    square("btn-privacy.png", 150, 12, "fan positions 170 apart"),
    {"bmr-logo.png", 500, 1000, 200, 600, "the splash logo in the middle of the screen"},
    {"pop-bg.png", 960, 1200, 960, 1200, "holds buttons at (400, -400) at half scale; fits 1280 wide"},
    {"pop-bg-small.png", 560, 1000, 580, 800, "holds buttons at (+-100, -200) at half scale"},
    square("btn-ok.png", 300, 20, "shown at 0.5 in a box"),
    square("btn-cancel.png", 300, 20, "shown at 0.5 in a box"),
    square("btn-rank.png", 112, 16, "beside a 128 high difficulty row"),
    square("symbol-1.png", 72, 0, "half a piece; the smallest-cell test below is made for this size"),
    square("symbol-2.png", 72, 0, "half a piece; the smallest-cell test below is made for this size"),
    square("symbol-3.png", 72, 0, "half a piece; the smallest-cell test below is made for this size"),
    square("symbol-4.png", 72, 0, "half a piece; the smallest-cell test below is made for this size"),
    square("symbol-5.png", 72, 0, "half a piece; the smallest-cell test below is made for this size"),
    square("symbol-6.png", 72, 0, "half a piece; the smallest-cell test below is made for this size"),
    square("symbol-7.png", 72, 0, "half a piece; the smallest-cell test below is made for this size"),
};

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The image as 8-bit RGBA in memory order, or null with the reason in `error`.
Surface loadRgba(const std::string& name, std::string& error) {
    const fs::path path = kResources / name;
    Surface raw(IMG_Load(path.c_str()));
    if (!raw) {
        error = IMG_GetError();
        return nullptr;
    }
    Surface rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) error = SDL_GetError();
    return rgba;
}

struct Pixel {
    uint8_t r, g, b, a;
};

Pixel at(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    const uint8_t* p = row + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class Images : public ::testing::TestWithParam<ImageCase> {};

TEST_P(Images, ArePackagedDecodeAndFitTheirPlace) {
    const ImageCase& c = GetParam();
    ASSERT_TRUE(fs::exists(kResources / c.name)) << c.name << " is not in " << kResources;
    std::string error;
    Surface s = loadRgba(c.name, error);
    ASSERT_TRUE(s) << c.name << " does not decode: " << error;
    EXPECT_GE(s->w, c.minW) << c.name << ": " << c.why;
    EXPECT_LE(s->w, c.maxW) << c.name << ": " << c.why;
    EXPECT_GE(s->h, c.minH) << c.name << ": " << c.why;
    EXPECT_LE(s->h, c.maxH) << c.name << ": " << c.why;
}

INSTANTIATE_TEST_SUITE_P(Packaged, Images, ::testing::ValuesIn(kImages), [](const auto& info) {
    std::string n = info.param.name;
    n = n.substr(0, n.find('.'));
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
});

// Images the game tints with a colour must be neutral: any hue in them would shift the
// piece, target and base colours away from the palette.
TEST(TintedImages, AreWhiteOrGreyOnly) {
    const char* tinted[] = {"whitepixel.png", "piece-3.png", "border-3.png", "btn-labelled-tile.png", "btn-retry.png", "btn-skip.png",
                            "base-1-0000.png", "base-1-1000.png", "base-1-0100.png", "base-1-0010.png",
                            "base-1-0001.png", "base-1-1010.png", "base-1-1001.png", "base-1-0110.png",
                            "base-1-0101.png", "base-1-1111.png", "symbol-1.png", "symbol-2.png",
                            "symbol-3.png", "symbol-4.png", "symbol-5.png", "symbol-6.png", "symbol-7.png"};
    for (const char* name : tinted) {
        std::string error;
        Surface s = loadRgba(name, error);
        ASSERT_TRUE(s) << name << ": " << error;
        int coloured = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const Pixel p = at(s.get(), x, y);
                if (p.a > 0 && (p.r != p.g || p.g != p.b)) ++coloured;
            }
        EXPECT_EQ(coloured, 0) << name << " has coloured pixels";
    }
}

// A piece is solid; a target is a frame whose hole shows the piece under it, and its
// hole is no larger than a piece on a wrong cell (0.7), so that piece fills it.
TEST(BoardImages, PieceIsSolidAndTargetIsAFrameAroundAWrongPiece) {
    std::string error;
    Surface piece = loadRgba("piece-3.png", error);
    Surface border = loadRgba("border-3.png", error);
    ASSERT_TRUE(piece && border) << error;
    const Pixel pc = at(piece.get(), piece->w / 2, piece->h / 2);
    EXPECT_EQ(pc.a, 255);
    EXPECT_EQ(pc.r, 255);
    const int cy = border->h / 2;
    EXPECT_EQ(at(border.get(), border->w / 2, cy).a, 0) << "the target's centre must be clear";
    // Along the middle row: the margin, the stroke, then the hole.
    int x = 0;
    while (x < border->w && at(border.get(), x, cy).a == 0) ++x;
    const int strokeStart = x;
    while (x < border->w && at(border.get(), x, cy).a > 0) ++x;
    const int stroke = x - strokeStart;
    const int hole = border->w - 2 * x;
    EXPECT_LE(hole, std::lround(0.7 * piece->w)) << "a wrong piece would leave a gap inside the frame";
    EXPECT_GE(stroke, 8) << "the frame's stroke is too thin to read at half scale";
}

// A base tile's corner is rounded (clear) only where neither of its two sides has a
// neighbour; every other corner is square (opaque) so that neighbouring tiles join.
// The tile reaches 2 units past its 162 cell on every side, so neighbours overlap: where
// a cell edge falls between pixels, the linear filter would otherwise leave both tiles
// half covering that pixel and a darker line of the layer below would show through.
// Open sides reach out as far as joined ones: the 1111 tile also stands for corridors and
// T-junctions, and an open side set in would leave a step in the slab's edge beside them.
TEST(BaseTiles, AreRoundedOnlyWhereTheyHaveNoNeighbour) {
    const char* masks[] = {"0000", "1000", "0100", "0010", "0001", "1010", "1001", "0110", "0101", "1111"};
    for (const char* m : masks) {
        const std::string name = std::string("base-1-") + m + ".png";
        std::string error;
        Surface s = loadRgba(name, error);
        ASSERT_TRUE(s) << name << ": " << error;
        const bool up = m[0] == '1', down = m[1] == '1', left = m[2] == '1', right = m[3] == '1';
        const int e = s->w - 1;
        struct Corner { int x, y; bool square; const char* where; };
        const Corner corners[] = {{0, 0, up || left, "top left"},
                                  {e, 0, up || right, "top right"},
                                  {0, e, down || left, "bottom left"},
                                  {e, e, down || right, "bottom right"}};
        for (const auto& c : corners)
            EXPECT_EQ(at(s.get(), c.x, c.y).a, c.square ? 255 : 0) << name << " " << c.where;
        // Every side is opaque out to the image edge between its corners' curves: the tile
        // covers its whole cell and the 2 units it shares with a neighbour.
        const int overlap = (s->w - kCellPitch) / 2;
        ASSERT_EQ(overlap, 2) << name;
        const int radius = kBaseCornerRadius + overlap;
        for (int i = radius; i <= e - radius; ++i) {
            EXPECT_EQ(at(s.get(), i, 0).a, 255) << name << " top edge at " << i;
            EXPECT_EQ(at(s.get(), i, e).a, 255) << name << " bottom edge at " << i;
            EXPECT_EQ(at(s.get(), 0, i).a, 255) << name << " left edge at " << i;
            EXPECT_EQ(at(s.get(), e, i).a, 255) << name << " right edge at " << i;
        }
        // A rounded corner keeps the centre it had, 44 in from the cell's corner on each
        // axis, and grows by the overlap: along the diagonal the tile is solid inside that
        // circle and clear outside it (a pixel either side of the curve for its smoothing).
        const double centre = overlap + kBaseCornerRadius;  // from the image's corner
        for (const auto& c : corners) {
            if (c.square) continue;
            for (int k = 0; k < centre; ++k) {
                const double d = (centre - (k + 0.5)) * std::sqrt(2.0);
                const uint8_t alpha = at(s.get(), c.x == 0 ? k : e - k, c.y == 0 ? k : e - k).a;
                if (d <= radius - 1) {
                    EXPECT_EQ(alpha, 255) << name << " " << c.where << " at " << k;
                } else if (d >= radius + 1) {
                    EXPECT_EQ(alpha, 0) << name << " " << c.where << " at " << k;
                }
            }
        }
    }
}

// The overlay is added onto the scene: it must be opaque (so that its colour is what is
// added whatever the blending does with alpha), faint at the top and add nothing below.
TEST(Gradient, IsAFaintLightFromTheTop) {
    std::string error;
    Surface s = loadRgba("gradient.png", error);
    ASSERT_TRUE(s) << error;
    const Pixel top = at(s.get(), 0, 0), bottom = at(s.get(), 0, s->h - 1);
    EXPECT_EQ(top.a, 255);
    EXPECT_EQ(bottom.a, 255);
    EXPECT_GT(top.r, 8) << "no light at all";
    EXPECT_LT(top.r, 64) << "the light would wash out the background";
    EXPECT_EQ(bottom.r, 0);
    for (int y = 1; y < s->h; ++y) ASSERT_LE(at(s.get(), 0, y).r, at(s.get(), 0, y - 1).r) << "row " << y;
}

// Mean chroma (max channel - min channel) of the opaque pixels.
double chroma(const SDL_Surface* s) {
    double sum = 0;
    long n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Pixel p = at(s, x, y);
            if (p.a < 128) continue;
            sum += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
            ++n;
        }
    return n ? sum / static_cast<double>(n) : 0.0;
}

TEST(Switches, OffLooksOff) {
    for (const char* sw : {"btn-music", "btn-sound", "btn-symbols"}) {
        std::string error;
        Surface on = loadRgba(std::string(sw) + "-1.png", error);
        Surface off = loadRgba(std::string(sw) + "-0.png", error);
        ASSERT_TRUE(on && off) << error;
        EXPECT_LT(chroma(off.get()), 0.4 * chroma(on.get())) << sw << ": the off image should be grey";
    }
}

// ---------------------------------------------------------------------------------------
// Colour symbols: told apart in grey at the smallest size the game draws them.

// A symbol in grey on its piece, as a coverage map: 0 where the piece shows, 1 where the
// symbol's ink does (the ink tints the white image; grey is Rec. 601 luma).
struct GreySymbol {
    int size = 0;
    std::vector<double> coverage;
    double inkGrey = 0, pieceGrey = 0;
};

double luma(double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; }

GreySymbol greySymbol(int code, std::string& error) {
    GreySymbol out;
    Surface s = loadRgba(colour_symbols::imageFor(code), error);
    if (!s) return out;
    const engine::Color3B ink = colour_symbols::inkFor(code);
    const engine::Color3B piece = DataManager::getPieceColor(code);
    out.size = s->w;
    out.inkGrey = luma(ink.r, ink.g, ink.b);
    out.pieceGrey = luma(piece.r, piece.g, piece.b);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Pixel p = at(s.get(), x, y);
            const double a = p.a / 255.0;
            auto over = [&](double white, uint8_t inkChannel, uint8_t pieceChannel) {
                return white / 255.0 * inkChannel * a + pieceChannel * (1 - a);
            };
            const double grey = luma(over(p.r, ink.r, piece.r), over(p.g, ink.g, piece.g), over(p.b, ink.b, piece.b));
            out.coverage.push_back((grey - out.pieceGrey) / (out.inkGrey - out.pieceGrey));
        }
    return out;
}

// The symbol shrunk to n x n screen pixels, shifted by (dx, dy) pixels: each pixel the
// mean of 8 x 8 samples, as a renderer's filtering averages what falls in it.
std::vector<double> shrink(const GreySymbol& g, int n, double dx, double dy) {
    constexpr int k = 8;
    const double scale = double(g.size) / n;
    std::vector<double> out(static_cast<size_t>(n) * n, 0.0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double sum = 0;
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i) {
                    const int sx = static_cast<int>(std::floor((x + (i + 0.5) / k - dx) * scale));
                    const int sy = static_cast<int>(std::floor((y + (j + 0.5) / k - dy) * scale));
                    if (sx >= 0 && sy >= 0 && sx < g.size && sy < g.size) sum += g.coverage[sy * g.size + sx];
                }
            out[y * n + x] = sum / (k * k);
        }
    return out;
}

// 0 for the same picture, 1 for pictures with nothing in common (1 - the IoU of the grey
// coverages).
double difference(const std::vector<double>& a, const std::vector<double>& b) {
    double both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += std::min(a[i], b[i]);
        either += std::max(a[i], b[i]);
    }
    return either > 0 ? 1 - both / either : 0;
}

// How far `a` is from the symbol `g` wherever `g` stands within a pixel of it, in
// quarter-pixel steps: the shapes' own difference, whatever their positions on screen.
double shapeDifference(const std::vector<double>& a, const GreySymbol& g, int n) {
    double best = 1;
    for (int j = -4; j <= 4; ++j)
        for (int i = -4; i <= 4; ++i) best = std::min(best, difference(a, shrink(g, n, i / 4.0, j / 4.0)));
    return best;
}

// The smallest cell the game draws is a six-column board on a 360 x 640 phone: 1080
// design units across 360 CSS pixels, 3 units a pixel, taken at pixel ratio 1. There a
// piece on a wrong cell (0.7) carries a symbol of about 17 pixels, a target's mark is
// about 13. Any two symbols must differ there well beyond what the same symbol differs
// from itself drawn at another position within a pixel.
TEST(ColourSymbolImages, StayApartInGreyAtTheSmallestCell) {
    constexpr double kUnitsPerPixel = 1080.0 / 360.0;
    constexpr double kMinDifference = 0.25;
    constexpr double kTimesNoise = 2.5;
    std::vector<GreySymbol> symbols;
    for (int code = colour_symbols::kFirstColour; code <= colour_symbols::kLastColour; ++code) {
        std::string error;
        symbols.push_back(greySymbol(code, error));
        ASSERT_GT(symbols.back().size, 0) << colour_symbols::imageFor(code) << ": " << error;
        // The symbol shows in grey at all: its ink and its piece are far apart in grey.
        EXPECT_GT(std::abs(symbols.back().inkGrey - symbols.back().pieceGrey), 255 * 0.25)
            << colour_symbols::imageFor(code);
    }
    const struct {
        const char* where;
        double scale;
    } sizes[] = {{"on a piece on a wrong cell", Game::kWrongSpotScale}, {"as a target's mark", board_symbols::kMarkScale}};
    for (const auto& size : sizes) {
        const int n = static_cast<int>(std::lround(symbols[0].size * size.scale / kUnitsPerPixel));
        SCOPED_TRACE(std::string(size.where) + ", " + std::to_string(n) + " pixels");
        double noise = 0;
        std::vector<std::vector<double>> shrunk;
        for (const GreySymbol& g : symbols) {
            shrunk.push_back(shrink(g, n, 0, 0));
            noise = std::max(noise, shapeDifference(shrink(g, n, 0.37, 0.61), g, n));
        }
        for (size_t a = 0; a < symbols.size(); ++a)
            for (size_t b = a + 1; b < symbols.size(); ++b) {
                const double d = shapeDifference(shrunk[a], symbols[b], n);
                EXPECT_GE(d, kMinDifference) << "colours " << a + 1 << " and " << b + 1;
                EXPECT_GE(d, kTimesNoise * noise) << "colours " << a + 1 << " and " << b + 1 << ", noise " << noise;
            }
    }
}

TEST(TitleCards, DifferPerLanguage) {
    auto bytes = [](const char* name) {
        std::ifstream in(kResources / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string en = bytes("title-card-b-0.png"), zh = bytes("title-card-b-1.png"), ja = bytes("title-card-b-2.png");
    EXPECT_NE(en, zh);
    EXPECT_NE(en, ja);
    EXPECT_NE(zh, ja);
}

// ---------------------------------------------------------------------------------------
// Sounds, decoded by SDL_mixer (the game's own decoder) into 16-bit stereo at 44.1 kHz.

constexpr int kRate = 44100;

struct Decoded {
    std::vector<int16_t> samples;  // interleaved stereo
    double seconds() const { return static_cast<double>(samples.size()) / (2.0 * kRate); }
};

class Sounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ready_ = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) == 0;
    }
    static void TearDownTestSuite() {
        if (ready_) Mix_CloseAudio();
        SDL_Quit();
    }
    void SetUp() override { ASSERT_TRUE(ready_) << "no audio device: " << Mix_GetError(); }

    static bool decode(const std::string& name, Decoded& out, std::string& error) {
        Mix_Chunk* chunk = Mix_LoadWAV((kResources / name).c_str());
        if (!chunk) {
            error = Mix_GetError();
            return false;
        }
        const auto* p = reinterpret_cast<const int16_t*>(chunk->abuf);
        out.samples.assign(p, p + chunk->alen / 2);
        Mix_FreeChunk(chunk);
        return true;
    }
    static inline bool ready_ = false;
};

double dbfs(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9) / 32768.0); }

double peakOf(const int16_t* begin, const int16_t* end) {
    int peak = 0;
    for (auto* p = begin; p != end; ++p) peak = std::max(peak, std::abs(static_cast<int>(*p)));
    return peak;
}

double rmsOf(const int16_t* begin, const int16_t* end) {
    if (begin == end) return 0;
    double sum = 0;
    for (auto* p = begin; p != end; ++p) sum += static_cast<double>(*p) * *p;
    return std::sqrt(sum / static_cast<double>(end - begin));
}

struct SoundCase {
    const char* name;
    double minSeconds, maxSeconds;
    bool music;
};

const SoundCase kSounds[] = {
    {"sfx-bgm-3.mp3", 30.0, 90.0, true},
    {"sfx-th1.mp3", 0.2, 1.5, false}, {"sfx-th2.mp3", 0.2, 1.5, false}, {"sfx-th3.mp3", 0.2, 1.5, false},
    {"sfx-tl1.mp3", 0.1, 1.0, false}, {"sfx-tl2.mp3", 0.1, 1.0, false}, {"sfx-tl3.mp3", 0.1, 1.0, false},
    {"bling1b.mp3", 0.2, 1.5, false},
};

// Every sound decodes, lasts as long as its use allows, is audible and does not clip;
// the music sits below the effects.
TEST_F(Sounds, DecodeWithTheRightLengthAndLevel) {
    double quietestEffectRms = 1e9, musicRms = 0, musicPeak = 0;
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fs::exists(kResources / c.name)) << c.name << " is not in " << kResources;
        Decoded d;
        std::string error;
        ASSERT_TRUE(decode(c.name, d, error)) << error;
        EXPECT_GE(d.seconds(), c.minSeconds);
        EXPECT_LE(d.seconds(), c.maxSeconds);
        const int16_t* b = d.samples.data();
        const int16_t* e = b + d.samples.size();
        const double peak = peakOf(b, e), rms = rmsOf(b, e);
        EXPECT_LT(peak, 32767.0 * 0.995) << "clips";
        EXPECT_GT(dbfs(peak), -20.0) << "nearly silent";
        EXPECT_GT(dbfs(rms), -40.0) << "nearly silent";
        if (c.music) {
            musicRms = rms;
            musicPeak = peak;
        } else {
            quietestEffectRms = std::min(quietestEffectRms, rms);
        }
    }
    EXPECT_LT(dbfs(musicPeak), -4.0) << "the music must leave room for the effects";
    EXPECT_LT(musicRms, quietestEffectRms) << "the music must sit below the effects";
}

// The music loops: its two ends are nearly silent, so the jump from the last sample to
// the first is inaudible even where a player puts a short gap in between.
TEST_F(Sounds, MusicLoopsWithoutAClick) {
    Decoded d;
    std::string error;
    ASSERT_TRUE(decode("sfx-bgm-3.mp3", d, error)) << error;
    const size_t n = d.samples.size();
    const size_t tail = 2 * kRate / 20;  // the last 50 ms
    ASSERT_GT(n, 2 * tail);
    const int16_t* end = d.samples.data() + n;
    EXPECT_LT(dbfs(rmsOf(end - tail, end)), -40.0) << "the loop's end is still sounding";
    EXPECT_LT(dbfs(peakOf(end - 2 * kRate / 100, end)), -36.0) << "the last 10 ms jump to the start";
    EXPECT_LT(dbfs(peakOf(d.samples.data(), d.samples.data() + 8)), -36.0) << "the loop starts with a jump";
}

// ---------------------------------------------------------------------------------------
// Files packaged as they are (stage files, pages) are copied unchanged.

TEST(CopiedFiles, AreInThePackageUnchanged) {
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const char* dir : {"stages", "pages"}) {
        const fs::path src = kSources / dir;
        if (!fs::is_directory(src)) continue;
        for (const auto& entry : fs::directory_iterator(src)) {
            if (!entry.is_regular_file()) continue;
            if (std::string(dir) == "stages" && entry.path().extension() != ".dat") continue;
            const fs::path packaged = kResources / entry.path().filename();
            ASSERT_TRUE(fs::exists(packaged)) << packaged << " is missing";
            EXPECT_EQ(bytes(entry.path()), bytes(packaged)) << packaged;
        }
    }
}

// The package holds only what the game loads: no build files, and no fonts (the game's
// fonts come from the system).
TEST(Package, HoldsOnlyGameFiles) {
    const std::string allowed[] = {".png", ".mp3", ".dat", ".html", ".css"};
    for (const auto& entry : fs::recursive_directory_iterator(kResources)) {
        const auto ext = entry.path().extension().string();
        EXPECT_TRUE(entry.is_regular_file() && std::find(std::begin(allowed), std::end(allowed), ext) != std::end(allowed))
            << entry.path() << " does not belong in the package";
    }
}

}  // namespace
