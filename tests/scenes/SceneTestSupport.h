#pragma once
// The menu scenes under the Director with the in-memory doubles: every packaged image as a
// fake of its real size (read from the PNG files the build made), the real stage files,
// a fresh progress store, and helpers to find and press what is on screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/DataManager.h"
#include "engine/Engine.h"
#include "support/EngineTestEnv.h"

namespace scenetest {

using engine::Vec2;

inline const std::filesystem::path kResources = CORVANTA_TEST_RESOURCES;

inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The width and height of a PNG file, from its header.
inline bool pngSize(const std::string& bytes, int& width, int& height) {
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return false;
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    width = int(be32(16));
    height = int(be32(20));
    return true;
}

// Every packaged image at its real size, and every stage file and page as it is.
inline void addPackagedResources(enginetest::EngineTestEnv& env) {
    ASSERT_TRUE(std::filesystem::is_directory(kResources)) << "build the corvanta_resources target first";
    for (const auto& entry : std::filesystem::directory_iterator(kResources)) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        if (ext == ".png") {
            int w = 0, h = 0;
            ASSERT_TRUE(pngSize(readAll(entry.path()), w, h)) << name;
            env.addImage(name, w, h);
        } else if (ext == ".dat" || ext == ".html") {
            env.addFile(name, readAll(entry.path()));
        }
    }
}

// Resource files that also live on a (pretend) disk, for the pages the settings open.
class DiskFiles : public enginetest::MapFileAccess {
public:
    std::string absolutePath(const std::string& name) override {
        return exists(name) ? "/opt/corvanta/resources/" + name : std::string();
    }
};

class SceneTest : public ::testing::Test {
protected:
    explicit SceneTest(float frameWidth = 1280, float frameHeight = 1920) : env(frameWidth, frameHeight) {
        addPackagedResources(env);
        resetProgress();
    }

    // A new run's DataManager on the current key-value store (as after a restart).
    void resetProgress() {
        *data() = DataManager();
        data()->bgColor = DataManager::getBGColor(1);
        data()->loadData();
    }
    static DataManager* data() { return DataManager::getInstance(); }

    // The scene layer on screen (the incoming one during a cross-fade), as T.
    template <typename T>
    T* current() const {
        engine::Scene* scene = env.runningScene();
        if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) scene = transition->getInScene();
        return scene ? dynamic_cast<T*>(scene->getChildByName("sceneLayer")) : nullptr;
    }

    // The screen point of a node's centre, and of its position.
    static Vec2 centreOf(const engine::Node* node) {
        const engine::Size s = node->getContentSize();
        return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    }
    static Vec2 worldOf(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    void tap(const engine::Node* node) { env.tap(centreOf(node)); }

    // Button clicks heard so far (the button sound is a high tone at pitch 1).
    int clicks() const {
        int n = 0;
        for (const auto& e : env.audio.effects) n += e.file.rfind("sfx-th", 0) == 0 && e.pitch == 1.0f;
        return n;
    }

    // Marks stages 1 to n cleared and saves, with `groups` groups open.
    void clearStages(int n, int groups) {
        for (int i = 0; i < n; ++i) data()->clearStage(i);
        data()->unlockedGroups = groups;
        data()->saveData();
    }

    mutable enginetest::EngineTestEnv env;
};

}  // namespace scenetest
