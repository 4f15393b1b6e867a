#include "ExampleRunner.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/sdl/SdlFrontEnd.h"

namespace examples {

namespace {

// The application object: the engine calls it once the front end is ready.
class ExampleApp : public engine::Application {
public:
    explicit ExampleApp(std::function<engine::Scene*()> firstScene) : firstScene_(std::move(firstScene)) {}

    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        engine::GLView* view = director->getOpenGLView();
        if (!view) {
            view = engine::GLView::create("example");
            director->setOpenGLView(view);
        }
        director->setAnimationInterval(1.0 / 60);
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FIXED_HEIGHT);
        director->runWithScene(firstScene_());
        return true;
    }

    // A resized window keeps the design height: set the resolution again.
    void applicationScreenSizeDidChange(int, int) override {
        if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView()) {
            view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FIXED_HEIGHT);
        }
    }

private:
    std::function<engine::Scene*()> firstScene_;
};

}  // namespace

int runExample(int argc, char** argv, const char* title, std::function<engine::Scene*()> firstScene) {
    corvanta::sdl::FrontEndConfig config;
    CLI::App cli(title);
    cli.add_flag("--offscreen", config.offscreen, "Render into memory, without a window");
    cli.add_option("--frames", config.frames, "Run this many frames, then quit");
    cli.add_option("--screenshot", config.screenshot, "Write the last frame to this PNG (with --offscreen)");
    CLI11_PARSE(cli, argc, argv);

    config.windowTitle = title;
    config.windowWidth = 480;
    config.windowHeight = 720;
    config.mute = true;      // the examples play no sound
    config.language = "en";  // the texts pick their own fonts, whatever the system's language
    // The packaged images of the build, and a settings file of the examples' own (never
    // the game's).
    config.resourceDir = EXAMPLES_RESOURCE_DIR;
    config.dataDir = (std::filesystem::temp_directory_path() / "corvanta-examples").string();

    corvanta::sdl::SdlFrontEnd frontEnd(config);
    if (!frontEnd.start()) return 1;
    ExampleApp app(std::move(firstScene));
    return frontEnd.run(app);
}

engine::Sprite* makeBackground(const engine::Color3B& colour) {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    engine::Sprite* background = engine::Sprite::create("whitepixel.png");
    background->setPosition(origin + engine::Vec2(size.width / 2, size.height / 2));
    background->setScale(size.width, size.height);
    background->setColor(colour);
    return background;
}

}  // namespace examples
