// The splash where the platform has already shown its picture (a browser page paints the
// logo while the game's code comes), and where some files come after the first frame.
#include <string>

#include "SceneTestSupport.h"
#include "scenes/Splash.h"
#include "scenes/Title.h"

namespace scenetest {
namespace {

class SplashTest : public SceneTest {};

// The splash goes on from what the platform has shown: the logo's opacity at the start and
// the moment the title takes over (1.4 s from the platform's first picture, the leave's
// 0.4 s at least).
TEST_F(SplashTest, GoesOnFromThePicturePlatformAlreadyShowed) {
    struct Case {
        double shown;        // seconds the platform showed the logo fading in
        int opacity;         // the logo's opacity in the splash's first frame, about
        float titleAfter;    // seconds of the game's own splash until the title
    };
    for (const Case& c : {Case{0, 0, 1.4f}, Case{0.3, 170, 1.1f}, Case{1.0, 255, 0.4f}, Case{6.0, 255, 0.4f}}) {
        SCOPED_TRACE("shown " + std::to_string(c.shown));
        env.app.launchScreen = c.shown;
        env.runScene(Splash::createScene(), 0);
        auto* splash = current<Splash>();
        ASSERT_NE(splash, nullptr);
        EXPECT_NEAR(splash->logo->getOpacity(), c.opacity, 2);
        env.step(c.titleAfter - 0.05f);
        EXPECT_EQ(current<Splash>(), splash);
        env.step(0.1f);
        EXPECT_NE(current<Title>(), nullptr);
        env.director()->reset();
    }
}

// Files still coming when the splash is over: it stays (its clock running) until they are
// here, and the title comes with them.
TEST_F(SplashTest, TheTitleWaitsForFilesStillComing) {
    env.files.coming = true;
    env.runScene(Splash::createScene(), 0);
    auto* splash = current<Splash>();
    env.step(3.0f);
    EXPECT_EQ(current<Splash>(), splash);
    EXPECT_EQ(env.files.waiting.size(), 1u);
    env.files.arrive();
    env.frame();
    EXPECT_NE(current<Title>(), nullptr);
}

}  // namespace
}  // namespace scenetest
