// A back press: the front-most open level takes it, else the screen's Back button, else
// nobody (the platform's).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineTestEnv.h"

using namespace engine;
using enginetest::EngineTestEnv;

namespace {

// A screen with a Back button in a menu, and whatever levels a case adds in front of or
// behind it; every press is written down by name.
struct BackStage {
    // Declared first, so the environment exists before the initializers below create engine
    // objects, and it is destroyed after the other members.
    EngineTestEnv env;
    Scene* scene = Scene::create();
    Menu* menu = nullptr;
    MenuItemImage* button = nullptr;
    std::vector<std::string> pressed;

    BackStage() {
        env.addImage("btn.png", 100, 60);
        // The callback keeps a pointer to this stage, so a stage must stay where it was built and
        // not be copied or moved.
        button = MenuItemImage::create("btn.png", "btn.png", [this](Ref*) { pressed.push_back("button"); });
        button->setBackButton(true);
        menu = Menu::create(button, nullptr);
        scene->addChild(menu, 0);
        env.runScene(scene);
    }
    // A level that writes its name down and takes the press when `takes`.
    BackLevel* level(const std::string& name, bool takes = true) {
        // The level comes back without a parent, and the case has to add it to the tree. The name
        // is captured by value because the caller's string is gone by the time of the press.
        return BackLevel::create([this, name, takes] {
            pressed.push_back(name);
            return takes;
        });
    }
};

TEST(BackRequest, TheFrontMostLevelTakesThePressThenTheBackButton) {
    struct Case {
        const char* name;
        void (*build)(BackStage&);
        std::vector<std::string> pressed;  // by one back press
        bool taken;
    };
    const Case cases[] = {
        {"only the Back button", [](BackStage&) {}, {"button"}, true},
        {"a box in front of it", [](BackStage& s) { s.scene->addChild(s.level("box"), 10); }, {"box"}, true},
        {"two levels: the front one",
         [](BackStage& s) {
             // The panel stands at z 5 and the box at z 10, so the box is asked first and its true
             // ends the search: neither the level inside the panel nor the button at z 0 is
             // written down.
             Node* panel = Node::create();
             panel->addChild(s.level("panel"));
             s.scene->addChild(panel, 5);
             s.scene->addChild(s.level("box"), 10);
         },
         {"box"},
         true},
        {"of equal z the later one",
         [](BackStage& s) {
             s.scene->addChild(s.level("first"), 5);
             s.scene->addChild(s.level("second"), 5);
         },
         {"second"},
         true},
        {"a level behind its parent comes after the parent's button",
         [](BackStage& s) { s.menu->addChild(s.level("behind"), -1); },
         {"button"},
         true},
        {"a level that declines passes it on",
         [](BackStage& s) { s.scene->addChild(s.level("closed fan", false), 10); },
         {"closed fan", "button"},
         true},
        {"a hidden level is skipped",
         [](BackStage& s) {
             // Only the parent is hidden and the level itself stays visible, so the search has to
             // respect the visibility of ancestors too.
             Node* hidden = Node::create();
             hidden->setVisible(false);
             hidden->addChild(s.level("hidden"));
             s.scene->addChild(hidden, 10);
         },
         {"button"},
         true},
        {"a hidden Back button is skipped", [](BackStage& s) { s.button->setVisible(false); }, {}, false},
        {"a disabled Back button is skipped", [](BackStage& s) { s.button->setEnabled(false); }, {}, false},
        {"a disabled menu's Back button is skipped", [](BackStage& s) { s.menu->setEnabled(false); }, {}, false},
        {"a level behind a missing button takes it",
         [](BackStage& s) {
             // With the button hidden, the search goes on past the menu at z 0 down to the level
             // at z -5.
             s.button->setVisible(false);
             s.scene->addChild(s.level("screen"), -5);
         },
         {"screen"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh stage for each case, so that no level, hidden button or logged press leaks into
        // the next one.
        BackStage stage;
        c.build(stage);
        EXPECT_EQ(requestBack(), c.taken);
        // The list also holds levels that declined, in the order they were asked: the closed fan
        // returns false, then the button takes the press.
        EXPECT_EQ(stage.pressed, c.pressed);
    }
}

TEST(BackRequest, ALevelMayTakeItselfAndItsScreenAway) {
    BackStage stage;
    RefPtr<Node> box = Node::create();  // held, to be looked at once it is gone
    // The callback holds the box by raw pointer. A RefPtr here would let the box own the level,
    // the level its callback and the callback the box, and none would be released.
    box->addChild(BackLevel::create([&stage, b = box.get()] {
        // This detaches the level whose callback is still running, so requestBack must cope with
        // the tree changing under it.
        b->removeFromParent();
        stage.env.director()->replaceScene(Scene::create());
        return true;
    }));
    stage.scene->addChild(box.get(), 10);
    EXPECT_TRUE(requestBack());
    stage.env.frame();
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_FALSE(requestBack());  // the new screen has nothing to close
    EXPECT_TRUE(stage.pressed.empty());
}

TEST(BackRequest, DuringASceneChangeThePressIsDropped) {
    BackStage stage;
    stage.env.director()->replaceScene(TransitionCrossFade::create(0.5f, Scene::create()));
    stage.env.frame();
    // Without a transition under way the checks below would say nothing about dropped presses,
    // hence the assert.
    ASSERT_TRUE(stage.env.director()->isInTransition());
    // True although nobody was told: the press counts as taken, so the platform does not act on it
    // either.
    EXPECT_TRUE(requestBack());
    EXPECT_TRUE(stage.pressed.empty());
}

TEST(BackRequest, FindBackButtonGivesTheFrontMostShownOne) {
    BackStage stage;
    auto* front = MenuItemImage::create("btn.png", "btn.png", [](Ref*) {});
    front->setBackButton(true);
    // At z 3 this menu lies in front of the stage's menu at z 0, so its button is found first
    // until it is hidden.
    stage.scene->addChild(Menu::create(front, nullptr), 3);
    EXPECT_EQ(findBackButton(stage.scene), front);
    front->setVisible(false);
    EXPECT_EQ(findBackButton(stage.scene), stage.button);
    EXPECT_EQ(findBackButton(nullptr), nullptr);
}

}  // namespace
