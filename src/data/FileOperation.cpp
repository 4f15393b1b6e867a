// Stage-file text read from the packaged resources.
#include "data/FileOperation.h"

#include "engine/platform/Platform.h"

std::string FileOperation::readFile(std::string fileName) {
    engine::log("VORNIK: filename: %s\n", fileName.c_str());
    std::string content = engine::Platform::files().readFile(fileName).value_or(std::string());
    engine::log("VORNIK: output: %s\n", content.c_str());
    return content;
}
