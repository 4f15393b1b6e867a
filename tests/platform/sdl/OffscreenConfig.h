#pragma once
// The configuration of a silent offscreen front end of the given size for the tests, its
// settings store in `dataDir`, its resources in `resourceDir`.
#include <string>

#include "platform/sdl/FrontEndConfig.h"

inline corvanta::sdl::FrontEndConfig offscreenConfig(int width, int height, const std::string& dataDir,
                                                     const std::string& resourceDir) {
    corvanta::sdl::FrontEndConfig config;
    config.offscreen = true;
    config.mute = true;
    config.windowWidth = width;
    config.windowHeight = height;
    config.dataDir = dataDir;
    config.resourceDir = resourceDir;
    config.language = "en";
    return config;
}
