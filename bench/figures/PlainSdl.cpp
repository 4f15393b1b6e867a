// The baseline of the start-up and memory figures: a plain SDL program that opens the
// libraries the game opens (SDL2 with its image, font and mixer libraries, fontconfig,
// SQLite), the same way (software renderer into a memory surface of the game's offscreen
// size, the audio device, the fonts configuration, a settings file), and presents frames:
// cleared ones, or with --frame a frame of the game recorded in a file (the same textures,
// each held once, and the same quads): its first frame (figures_frame --record-first-frame)
// or the heaviest of a journey (figures_journey --record-heaviest-frame).
//
//   figures_plain_sdl [--frames N] [--data-dir DIR] [--frame FILE]   (default one frame)
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FrameReplay.h"

int main(int argc, char** argv) {
    int frames = 1;
    std::string dataDir = "/tmp";
    std::string frameFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--data-dir") == 0) dataDir = argv[i + 1];
        if (std::strcmp(argv[i], "--frame") == 0) frameFile = argv[i + 1];
    }
    if (SDL_Init(SDL_INIT_EVENTS) != 0) return 1;
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0) return 1;
    FcInit();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
    }
    sqlite3* db = nullptr;
    sqlite3_open((dataDir + "/plain-sdl.sqlite").c_str(), &db);

    if (!frameFile.empty()) {
        figures::Recording recording;
        if (!figures::loadFrame(frameFile, recording)) return 1;
        figures::Baseline baseline(1280, 1920);
        baseline.prepare(recording, true);
        for (int f = 0; f < frames; ++f) baseline.draw(0);
    } else {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) return 1;
        for (int f = 0; f < frames; ++f) {
            SDL_SetRenderDrawColor(renderer, 45, 57, 75, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    sqlite3_close(db);
    Mix_CloseAudio();
    Mix_Quit();
    FcFini();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
