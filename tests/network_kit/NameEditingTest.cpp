// The player's name on the network kit's leaderboard screen: the bar that shows it, the
// editor that the front end's text input fills, and what the service answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "platform/local_kit/KitOverlay.h"
#include "platform/local_kit/KitStorage.h"
#include "platform/local_kit/LocalServicesKit.h"
#include "platform/network_kit/NameRule.h"
#include "platform/network_kit/NetworkServicesKit.h"
#include "platform/network_kit/ServiceProtocol.h"
#include "ScriptedTextInput.h"
#include "ScriptedTransport.h"
#include "support/EngineTestEnv.h"

namespace {

using corvanta::local_kit::LocalKitTexts;
using corvanta::local_kit::LocalServicesKit;
using corvanta::network_kit::HttpResponse;
using corvanta::network_kit::NetworkServicesKit;
using netkittest::FakeScoreService;
using netkittest::ScriptedTextInput;
using netkittest::ScriptedTransport;
namespace protocol = corvanta::network_kit::protocol;

// The kit's text values in a map that outlives the kit: a second kit on it is the game
// started again.
class MemoryKitStorage : public corvanta::local_kit::KitStorage {
public:
    // Keeps a reference to the map, not a copy, so the map has to outlive the storage; the fixture
    // declares it ahead of the kit for that.
    explicit MemoryKitStorage(std::map<std::string, std::string>& texts) : texts_(texts) {}
    bool ready() const override { return true; }
    // Both loads answer empty and both inserts report success without keeping anything, so a kit
    // here has no device scores to list. Only the text values survive a restart.
    std::vector<corvanta::local_kit::StoredAchievement> loadAchievements() override { return {}; }
    std::vector<corvanta::local_kit::StoredScore> loadScores() override { return {}; }
    bool insertAchievement(const std::string&, long long) override { return true; }
    bool insertScore(const std::string&, int, long long) override { return true; }
    // A key that was not saved gives nullopt, while one saved as an empty string gives that empty
    // string. The test that blanks the stored player relies on the second case.
    std::optional<std::string> loadText(const std::string& key) override {
        auto it = texts_.find(key);
        return it == texts_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool saveText(const std::string& key, const std::string& value) override {
        texts_[key] = value;
        return true;
    }

private:
    std::map<std::string, std::string>& texts_;
};

const std::string kBoardPath = "/v1/boards/taeasy?top=10";
const std::string kNamePath = "/v1/players/me/name";

// Walks the tree depth first and lists a label before its own descendants, so the result follows
// the order in which the nodes stand as children. barValue depends on that order. The starting
// node itself is left out.
void collectLabels(const engine::Node* node, std::vector<const engine::Label*>& out) {
    for (const engine::Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<const engine::Label*>(child)) out.push_back(label);
        collectLabels(child, out);
    }
}

class NameEditingTest : public ::testing::Test {
protected:
    // The fixture's own text input is installed along with the environment's fakes, and a scene is
    // started, before the first kit is made, so the kit starts with both in place.
    void SetUp() override {
        engine::PlatformServices services{&env.renderer, &env.text,  &env.audio, &env.store, &env.files,
                                          &env.images,   &env.app,   &env.kit,   &textInput};
        engine::Platform::install(services);
        env.runScene(engine::Scene::create());
        kit = makeKit();
    }

    // Builds a kit on `kept` and `service`, which belong to the fixture, so a second call without
    // startOver acts as a restart on the same device and service. The clock stands at 1000 seconds
    // throughout, and each random draw is one more than the last, across kits too, so the draws
    // differ.
    std::unique_ptr<NetworkServicesKit> makeKit() {
        LocalKitTexts texts;
        texts.leaderboards = {{"taeasy", "EASY"}};
        auto local = std::make_unique<LocalServicesKit>(std::make_unique<MemoryKitStorage>(kept), texts);
        return std::make_unique<NetworkServicesKit>(std::move(local), std::make_unique<ScriptedTransport>(service), texts,
                                                    [] { return 1000.0; }, [this] { return ++draws; });
    }
    // A new device and a new service, whose first player will have `name`.
    void startOver(const std::optional<std::string>& name = std::nullopt) {
        // The old kit has to go first: a kit that is destroyed while editing still ends the
        // editing, and that end must land on the old counters, not on the fresh ScriptedTextInput,
        // whose `ends` a test compares with a fixed number.
        kit.reset();
        kept.clear();
        service = FakeScoreService();
        if (name) service.names[1] = *name;
        textInput = ScriptedTextInput();
        kit = makeKit();
    }
    // Signed in as player 1, on the open leaderboard with the world's answer in.
    void openSignedIn() {
        // Signing in alone sends nothing to the service; the board asked for next is what makes
        // the player there. With the service down, the same calls leave the leaderboard open
        // without a player.
        kit->signIn();
        env.stepFrames(2);
        kit->showLeaderboard("taeasy");
        env.stepFrames(2);
    }

    // The pointers belong to the open overlay, so take the list afresh after a step that may
    // redraw or close it. Without an overlay the list is empty; after kit.reset() it must not be
    // asked for at all.
    std::vector<const engine::Label*> labels() const {
        std::vector<const engine::Label*> out;
        if (const engine::Node* overlay = kit->local().openOverlay()) collectLabels(overlay, out);
        return out;
    }
    bool shows(const std::string& text) const {
        const auto all = labels();
        return std::any_of(all.begin(), all.end(), [&](const engine::Label* l) { return l->getString() == text; });
    }
    const engine::Label* label(const std::string& text) const {
        for (const engine::Label* l : labels()) {
            if (l->getString() == text) return l;
        }
        return nullptr;
    }
    // The text of the label just below the bar's label: the name shown.
    std::string barValue() const {
        // Relies on the name's label being made right after the bar's: from "Your name", "Old" it
        // returns "Old". The bound i + 1 < size keeps a bar label in last place from reading past
        // the end, and the fallback equals no name used here, so an absent bar is plain to see in
        // a failure.
        const auto all = labels();
        for (size_t i = 0; i + 1 < all.size(); ++i) {
            if (all[i]->getString() == LocalKitTexts().nameLabel) return all[i + 1]->getString();
        }
        return "(no bar)";
    }

    corvanta::local_kit::OverlayGeometry geometry() const {
        return corvanta::local_kit::overlayGeometry(env.visibleSize(), env.director()->getVisibleOrigin());
    }
    // A tap delivered at once, outside any frame: what it starts happens inside its handler.
    void tapNow(const engine::Rect& rect) {
        const engine::Vec2 p(rect.getMidX(), rect.getMidY());
        engine::EventDispatcher* dispatcher = env.director()->getEventDispatcher();
        dispatcher->dispatchTouchNow(engine::TouchPhase::Began, 0, p);
        dispatcher->dispatchTouchNow(engine::TouchPhase::Ended, 0, p);
    }
    void openEditor() {
        tapNow(geometry().actionButton);
        // A fatal assertion inside a helper returns from the helper alone; the calling test is
        // marked failed, but its next lines still run.
        ASSERT_TRUE(textInput.editing());
    }

    std::vector<const netkittest::HttpRequest*> nameRequests() const {
        std::vector<const netkittest::HttpRequest*> out;
        for (const auto& r : service.requests) {
            if (r.path == kNamePath) out.push_back(&r);
        }
        return out;
    }

    enginetest::EngineTestEnv env;
    ScriptedTextInput textInput;
    FakeScoreService service;
    std::map<std::string, std::string> kept;
    uint32_t draws = 0;
    // Declared last and therefore destroyed first, while the transport's service, the storage's
    // map, the text input and the environment still exist.
    std::unique_ptr<NetworkServicesKit> kit;
};

TEST_F(NameEditingTest, TheBarShowsOnlyOnceSignedInWhereTheFrontEndCanType) {
    struct Case {
        const char* name;
        bool signIn;
        bool canType;
        bool shown;
    };
    const Case cases[] = {
        {"signed in, typing", true, true, true},
        {"signed in, no typing", true, false, false},
        {"not signed in", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        // A service that is down is how the case without a player is made, because openSignedIn
        // calls signIn either way. Both switches are set after startOver, which replaces the
        // service and the text input.
        service.down = !c.signIn;
        textInput.canType = c.canType;
        openSignedIn();
        EXPECT_EQ(shows("Your name"), c.shown);
        EXPECT_EQ(shows("Change"), c.shown);
        if (c.shown) {
            EXPECT_EQ(barValue(), "Player 1");
        }
        EXPECT_TRUE(shows("EASY"));
    }
}

TEST_F(NameEditingTest, ATapOnChangeBeginsEditingInsideTheTouchWithTheFieldsArea) {
    service.names[1] = "Old";
    service.boardAnswer = R"({"board":"taeasy","players":1,"top":[],"me":null})";
    kit->showLeaderboard("taeasy");  // the first world board signs in
    env.stepFrames(2);
    kit->local().closeOverlay();
    // The token stays kept while the player text is blanked, and blank text reads back as no
    // player. The next kit can therefore identify itself to the service but has to ask who it is.
    kit->local().storage().saveText(NetworkServicesKit::kPlayerKey, "");  // asked of the service instead
    kit = makeKit();
    kit->signIn();
    kit->showLeaderboard("taeasy");
    EXPECT_FALSE(shows("Your name"));  // who the player is is not known yet
    env.stepFrames(2);
    EXPECT_EQ(service.countOf("/v1/players/me"), 1u);
    EXPECT_EQ(barValue(), "Old");

    // A tap below the button, on the list, begins nothing; one on it begins at once.
    const corvanta::local_kit::OverlayGeometry g = geometry();
    // The strip is 100 high and starts 200 under the button's origin, so the tap lands 150 below
    // that origin, at the button's middle column.
    tapNow({g.actionButton.origin.x, g.actionButton.origin.y - 200, g.actionButton.size.width, 100});
    EXPECT_TRUE(textInput.begun.empty());
    tapNow(g.actionButton);
    // No frame runs between the tap and this check, so an editing put off to a later frame would
    // fail here.
    ASSERT_EQ(textInput.begun.size(), 1u);
    EXPECT_EQ(textInput.begun[0].text, "Old");
    EXPECT_EQ(textInput.begun[0].maxCharacters, corvanta::network_kit::kLongestName);
    EXPECT_EQ(textInput.begun[0].area, g.editField);
    for (const std::string& text : {std::string("Old"), std::string("OK"), std::string("Cancel"), LocalKitTexts().nameHint}) {
        EXPECT_TRUE(shows(text)) << text;
    }
    EXPECT_FALSE(shows("Your name"));

    // The composing part is drawn apart from the text.
    textInput.type("Olderr", "ä");
    const engine::Label* typed = label("Olderr");
    const engine::Label* composing = label("ä");
    ASSERT_NE(typed, nullptr);
    ASSERT_NE(composing, nullptr);
    EXPECT_NE(typed->getTextColor(), composing->getTextColor());
    EXPECT_GT(composing->getPositionX(), typed->getPositionX());
}

TEST_F(NameEditingTest, AnAcceptedNameIsSentOnceWithTheTokenAndShownOnTheBarAndTheOwnRow) {
    struct Case {
        const char* name;
        std::string typed;
        bool viaOk;  // the OK button, else the keyboard's Done
        std::string body;
        std::string shown;
    };
    const Case cases[] = {
        {"OK", "Ann", true, R"({"name":"Ann"})", "Ann"},
        {"Done", "Ann Lee", false, R"({"name":"Ann Lee"})", "Ann Lee"},
        {"a Chinese name, as UTF-8", "小明", true, "{\"name\":\"\xe5\xb0\x8f\xe6\x98\x8e\"}", "小明"},
        {"empty: no name", "", true, R"({"name":null})", "Player 1"},
        {"only spaces: no name", "   ", false, R"({"name":null})", "Player 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver("Old");
        service.boardAnswer = R"({"board":"taeasy","players":1,"top":[{"rank":1,"id":1,"name":"Old","score":8}],
            "me":{"rank":1,"id":1,"name":"Old","score":8}})";
        // The service's board has the new name once it took it.
        service.onRequest = [this](const netkittest::HttpRequest& request) {
            // Other requests pass without touching the board. For a name request the name is taken
            // from the body as JSON, so a null stays null and the new board has an unnamed entry,
            // which the kit shows as "You".
            if (request.path != kNamePath) return;
            const nlohmann::json entry = {{"rank", 1}, {"id", 1}, {"name", nlohmann::json::parse(request.body)["name"]},
                                          {"score", 8}};
            service.boardAnswer = nlohmann::json{{"board", "taeasy"}, {"players", 1}, {"top", {entry}}, {"me", entry}}.dump();
        };
        openSignedIn();
        EXPECT_TRUE(shows("Old"));
        openEditor();
        textInput.type(c.typed);
        if (c.viaOk) {
            tapNow(geometry().okButton);
            EXPECT_EQ(textInput.ends, 1);  // the keyboard goes while the name is sent
        } else {
            textInput.finish(true);
        }
        // Counted before the frames that bring the answer, so that the one further read caused by
        // the accepted name can be told from those made on opening.
        const size_t boardReads = service.countOf(kBoardPath);
        // The answer: the name is shown at once, before the board is read again.
        env.stepFrames(1);
        EXPECT_EQ(barValue(), c.shown);
        EXPECT_TRUE(shows(c.shown == "Player 1" ? "You" : c.shown));
        EXPECT_FALSE(shows("Old"));
        env.stepFrames(3);
        const auto sent = nameRequests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->method, "PUT");
        EXPECT_EQ(sent[0]->body, c.body);
        ASSERT_EQ(sent[0]->headers.size(), 1u);
        EXPECT_EQ(sent[0]->headers[0], (std::pair<std::string, std::string>{"Authorization", "Bearer token-1"}));

        EXPECT_EQ(barValue(), c.shown);
        EXPECT_FALSE(shows("OK"));
        EXPECT_EQ(service.countOf(kBoardPath), boardReads + 1);  // the world board asked again
        // The own row: the name, or "You" without one; the old name nowhere.
        EXPECT_TRUE(shows(c.shown == "Player 1" ? "You" : c.shown));
        EXPECT_FALSE(shows("Old"));
        // Kept: a new kit shows it at once, before any answer.
        kit = makeKit();
        // Neither signIn nor a frame comes before the check, so the name can only have come from
        // the texts in `kept`.
        kit->showLeaderboard("taeasy");
        EXPECT_EQ(barValue(), c.shown);
    }
}

TEST_F(NameEditingTest, ARefusedNameSaysTheRuleKeepsTheFieldAndSendsNothingMore) {
    struct Case {
        const char* name;
        std::string typed;
        bool scripted;  // refused by the service, else already by the kit
    };
    // Two rows get past the kit and are refused by the scripted 400; the other four must not
    // produce a request. The kit's own limit lies at 96 code points, so 25 letters are sent and 97
    // are not.
    const Case cases[] = {
        {"by the service", "Ann!", true},
        {"25 characters: by the service", std::string(25, 'a'), true},
        {"more code points than the kit sends", std::string(97, 'a'), false},
        {"more Chinese characters than the kit sends", [] {
             std::string s;
             for (int i = 0; i < 97; ++i) s += "名";
             return s;
         }(), false},
        {"a control character", "Ann\tLee", false},
        {"not UTF-8", "Ann\xff", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver("Old");
        openSignedIn();
        openEditor();
        // Set only once the leaderboard is open: scripted answers go to the next requests in turn,
        // and an earlier one would be used up by the sign-up or the board.
        if (c.scripted) service.scripted = {{400, R"({"error":"name_invalid","message":"letters only"})", -1, ""}};
        textInput.type(c.typed);
        textInput.finish(true);
        env.stepFrames(3);
        EXPECT_EQ(nameRequests().size(), c.scripted ? 1u : 0u);
        EXPECT_TRUE(shows(LocalKitTexts().nameRefused));
        EXPECT_TRUE(shows(c.typed));
        EXPECT_TRUE(shows("OK"));
        EXPECT_EQ(kit->player()->name, "Old");
        env.stepFrames(30);
        EXPECT_EQ(nameRequests().size(), c.scripted ? 1u : 0u);

        // A tap on the field edits the same text again; Cancel then shows the old name.
        tapNow(geometry().editField);
        // The first begin came from openEditor; the second starts from the refused text, not from
        // the name the player still has.
        ASSERT_EQ(textInput.begun.size(), 2u);
        EXPECT_EQ(textInput.begun[1].text, c.typed);
        tapNow(geometry().cancelButton);
        EXPECT_EQ(barValue(), "Old");
    }
}

TEST_F(NameEditingTest, WithoutTheServiceTheScreenSaysSoAndTheOldNameStays) {
    struct Case {
        const char* name;
        bool down;
        // Status, body, the Retry-After in seconds with -1 for none, and the transport's error
        // text.
        HttpResponse answer;
    };
    const Case cases[] = {
        {"no answer", true, {}},
        {"unavailable", false, {503, R"({"error":"unavailable"})", -1, ""}},
        {"rate limited", false, {429, R"({"error":"rate_limited"})", 30, ""}},
        {"a proxy's error page", false, {502, "<html>", -1, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver("Old");
        openSignedIn();
        openEditor();
        textInput.type("Ann");
        textInput.finish(true);
        service.down = c.down;
        if (!c.down) service.scripted = {c.answer};
        env.stepFrames(3);
        EXPECT_TRUE(shows(LocalKitTexts().nameUnreachable));
        EXPECT_TRUE(shows("Ann"));  // still in the field, to try again
        EXPECT_EQ(kit->player()->name, "Old");
        EXPECT_EQ(nameRequests().size(), 1u);
        env.stepFrames(30);
        EXPECT_EQ(nameRequests().size(), 1u);  // not queued, not retried by itself

        // OK tries again.
        service.down = false;
        // The failure set above is spent or switched off by now, so this second request meets the
        // service's ordinary reply and the name is accepted.
        tapNow(geometry().okButton);
        env.stepFrames(3);
        EXPECT_EQ(nameRequests().size(), 2u);
        EXPECT_EQ(barValue(), "Ann");
    }
}

TEST_F(NameEditingTest, CancelOrAnEditingEndedWithoutDoneSendsNothing) {
    enum class Way { Button, Escape, Back };
    struct Case {
        const char* name;
        Way way;
    };
    for (const Case c : {Case{"Cancel", Way::Button}, Case{"Escape", Way::Escape}, Case{"a back press", Way::Back}}) {
        SCOPED_TRACE(c.name);
        // Only the kit is new here; service and text input carry over between the cases. That is
        // why the ends are compared with a count taken in the same case, and why an unwanted
        // request from an earlier case would also be caught.
        kit = makeKit();
        openSignedIn();
        const int endsBefore = textInput.ends;
        openEditor();
        textInput.type("Ann");
        switch (c.way) {
            case Way::Button: tapNow(geometry().cancelButton); break;
            case Way::Escape: textInput.finish(false); break;
            case Way::Back: EXPECT_TRUE(engine::requestBack()); break;
        }
        // With Escape the front end has closed its field itself and reports it, so no further end
        // call is asked of the kit here.
        if (c.way != Way::Escape) {
            EXPECT_EQ(textInput.ends, endsBefore + 1);
        }
        env.stepFrames(3);
        EXPECT_TRUE(nameRequests().empty());
        EXPECT_EQ(barValue(), "Player 1");
        EXPECT_FALSE(shows("Ann"));
        // One level at a time: the leaderboard stays, and the next press closes it.
        ASSERT_NE(kit->local().openOverlay(), nullptr);
        // In the back-press case this is the second press, as the first closed the editor only.
        // Once the leaderboard is gone too, requestBack answers false because nothing is left to
        // take the press.
        EXPECT_TRUE(engine::requestBack());
        EXPECT_EQ(kit->local().openOverlay(), nullptr);
        EXPECT_FALSE(engine::requestBack());
    }
}

TEST_F(NameEditingTest, ClosingTheScreenWhileEditingEndsTheEditing) {
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    // The closures use the `kit` member when they are called, so they act on the kit made in the
    // loop, not on the one present when the table is built. The tap outside lands at (4, 4), the
    // middle of a 4 by 4 square near the corner.
    const Case cases[] = {
        {"the close button", [this] { tapNow(geometry().closeButton); }},
        {"a tap outside", [this] { tapNow({2, 2, 4, 4}); }},
        {"another screen", [this] { kit->showAchievements(); }},
        {"the leaderboard again", [this] { kit->showLeaderboard("taeasy"); }},
        {"the kit going", [this] { kit.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit = makeKit();
        openSignedIn();
        openEditor();
        const int ends = textInput.ends;
        c.close();
        EXPECT_EQ(textInput.ends, ends + 1);
        // Both calls arrive after the editing has ended, and in the last case after the kit itself
        // is destroyed; neither may lead to a request or reach the old screen.
        textInput.type("Ann");  // a late change from the front end
        textInput.finish(true);
        env.stepFrames(3);
        EXPECT_TRUE(nameRequests().empty());
        if (kit) {
            EXPECT_FALSE(shows("Ann"));
        }
    }
}

TEST_F(NameEditingTest, ATokenTheServiceNoLongerKnowsSignsInAgain) {
    openSignedIn();
    openEditor();
    textInput.type("Ann");
    // Replacing the stored token makes the one the kit still sends unknown, while entry 1 stays in
    // the map, so the new player gets number 2.
    service.players[1] = "forgotten";  // the service no longer knows player 1's token
    tapNow(geometry().okButton);
    env.stepFrames(3);
    EXPECT_FALSE(shows("OK"));
    ASSERT_EQ(service.players.size(), 2u);  // a new player made
    // The typed name is not carried over: the new player starts unnamed although the editor has
    // closed, so "Ann" would have to be entered again.
    EXPECT_EQ(kit->player(), (protocol::PlayerAnswer{2, std::nullopt}));
    EXPECT_EQ(kit->local().storage().loadText(NetworkServicesKit::kTokenKey), service.players[2]);
    EXPECT_EQ(barValue(), "Player 2");
}

TEST(NameRule, ChecksLengthAndControlCharactersAndLeavesTheRestToTheService) {
    using corvanta::network_kit::NameCheck;
    struct Case {
        const char* name;
        std::string text;
        NameCheck expected;
    };
    // Empty or blank text means removing the name, and U+3000 counts as blank. Refused controls
    // include a newline, DEL and a C1 code (C2 85 is U+0085). The last three rows are bytes that
    // UTF-8 forbids: a character cut after two of its three bytes, a two-byte form of a one-byte
    // character, and an encoded surrogate.
    const Case cases[] = {
        {"empty", "", NameCheck::Remove},
        {"spaces", "  ", NameCheck::Remove},
        {"ideographic spaces", "\u3000\u3000", NameCheck::Remove},
        {"a name", "Ann", NameCheck::Send},
        {"24 characters", std::string(24, 'a'), NameCheck::Send},
        {"24 Japanese characters", "あいうえおかきくけこさしすせそたちつてとなにぬね", NameCheck::Send},
        {"25 characters: for the service", std::string(25, 'a'), NameCheck::Send},
        {"24 characters of two code points each", [] {
             std::string s;
             // Adds two code points of three bytes each, so the text has 48 code points in 144
             // bytes. It passes because the limit of 96 counts code points, not bytes.
             for (int i = 0; i < 24; ++i) s += "\u0915\u093f";
             return s;
         }(), NameCheck::Send},
        {"96 code points", std::string(96, 'a'), NameCheck::Send},
        {"97 code points", std::string(97, 'a'), NameCheck::Refused},
        {"punctuation: for the service", "Ann!", NameCheck::Send},
        {"a space at the end: for the service", "Ann ", NameCheck::Send},
        {"a newline", "Ann\nLee", NameCheck::Refused},
        {"a C1 control", "Ann\xc2\x85", NameCheck::Refused},
        {"DEL", "Ann\x7f", NameCheck::Refused},
        {"a cut character", "Ann\xe5\xb0", NameCheck::Refused},
        {"an overlong slash", "\xc0\xaf", NameCheck::Refused},
        {"a surrogate", "\xed\xa0\x80", NameCheck::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(corvanta::network_kit::checkName(c.text), c.expected);
    }
}

TEST(ServicePlayers, RequestsAndAnswersOfTheName) {
    const corvanta::network_kit::HttpRequest set = protocol::setName(std::string("Ann"), "t");
    EXPECT_EQ(set.method, "PUT");
    EXPECT_EQ(set.path, "/v1/players/me/name");
    EXPECT_EQ(set.body, R"({"name":"Ann"})");
    EXPECT_EQ(protocol::setName(std::nullopt, "t").body, R"({"name":null})");
    const corvanta::network_kit::HttpRequest me = protocol::readPlayer("t");
    EXPECT_EQ(me.method, "GET");
    EXPECT_EQ(me.path, "/v1/players/me");
    EXPECT_EQ(me.headers, (std::vector<std::pair<std::string, std::string>>{{"Authorization", "Bearer t"}}));

    struct Case {
        const char* name;
        HttpResponse response;
        std::optional<protocol::PlayerAnswer> expected;
    };
    // A null name is a valid player without one, but an absent name field makes the answer
    // unreadable, as does an id that is missing, negative or above 9223372036854775807. An extra
    // field such as `stars` does no harm, and a good body under status 400 is still turned down.
    const Case cases[] = {
        {"named", {200, R"({"id":17,"name":"Ann","stars":42})", -1, ""}, protocol::PlayerAnswer{17, "Ann"}},
        {"unnamed", {200, R"({"id":17,"name":null})", -1, ""}, protocol::PlayerAnswer{17, std::nullopt}},
        {"no name field", {200, R"({"id":17})", -1, ""}, std::nullopt},
        {"a name that is a number", {200, R"({"id":17,"name":5})", -1, ""}, std::nullopt},
        {"no id", {200, R"({"name":"Ann"})", -1, ""}, std::nullopt},
        {"an id beyond long long", {200, R"({"id":99999999999999999999,"name":null})", -1, ""}, std::nullopt},
        {"a negative id", {200, R"({"id":-3,"name":null})", -1, ""}, std::nullopt},
        {"an error", {400, R"({"id":17,"name":"Ann"})", -1, ""}, std::nullopt},
        {"not JSON", {200, R"({"id":17,"name":"An)", -1, ""}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(protocol::readPlayer(c.response), c.expected);
    }
    // What the kit keeps reads back as it was.
    for (const protocol::PlayerAnswer& p : {protocol::PlayerAnswer{17, "小明"}, protocol::PlayerAnswer{4, std::nullopt}}) {
        EXPECT_EQ(protocol::readPlayerText(protocol::playerText(p)), p);
    }
    EXPECT_EQ(protocol::readPlayerText(""), std::nullopt);
}

}  // namespace

// The name editor by keys: from Close (the overlay's first focus) back to Change, Return
// begins the editing; with the line typed, Return on the editor's OK (its first focus)
// sends it; Escape leaves the editor without sending.
TEST_F(NameEditingTest, KeysReachChangeBeginTheEditingAndPressOkOrLeave) {
    // Unlike tapNow, a key is injected and then given a frame to be handled in, so its effect can
    // be checked as soon as the call returns.
    auto key = [&](engine::Key k) {
        env.director()->getEventDispatcher()->injectKey(k);
        env.frame();
    };
    struct Case {
        const char* name;
        engine::Key last;
        size_t sent;
    };
    // `sent` is both the number of name requests expected and, below, the choice of the name
    // shown: 1 gives "Ann", 0 leaves "Old".
    for (const Case& c : {Case{"Return on OK", engine::Key::Confirm, 1u}, Case{"Escape", engine::Key::Back, 0u}}) {
        SCOPED_TRACE(c.name);
        startOver("Old");
        service.boardAnswer = R"({"board":"taeasy","players":1,"top":[],"me":null})";
        openSignedIn();
        key(engine::Key::Previous);  // from Close to Change
        key(engine::Key::Confirm);
        ASSERT_TRUE(textInput.editing());
        ASSERT_EQ(textInput.begun.size(), 1u);
        textInput.type("Ann");  // the front end's field takes the typing
        env.stepFrames(1);
        EXPECT_TRUE(shows("OK"));
        key(c.last);  // the editor's focus starts on OK
        env.stepFrames(3);
        EXPECT_EQ(nameRequests().size(), c.sent);
        EXPECT_EQ(barValue(), c.sent ? "Ann" : "Old");
    }
}
