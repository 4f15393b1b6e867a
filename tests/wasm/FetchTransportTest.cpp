// The browser's transport to the score service: answers wait until poll() and are
// delivered once each; the page's side (WebLibrary.js) against a scripted fetch
// (FakeFetch.js): what a request carries, Retry-After, no connection, timeouts.
#include "platform/web/FetchTransport.h"

#include <emscripten.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using corvanta::network_kit::HttpRequest;
using corvanta::network_kit::HttpResponse;
using corvanta::web::FetchTransport;

// What the transport hands to its starter for one request. The transport number and the id
// together are what deliver() needs to route an answer back.
struct Started {
    int transport;
    int id;
    std::string url;
    HttpRequest request;
};

// A transport whose requests are only written down; the test answers them.
struct Scripted {
    // Both lists are declared before the transport, so they exist before its starter can write to
    // them and are destroyed after it. The starter captures this, so a Scripted must stay where it
    // was built.
    std::vector<Started> started;
    std::vector<std::string> delivered;  // "<tag> <status>" in the order of delivery
    FetchTransport transport{"https://example.org/scores/", [this](int t, int id, const std::string& url,
                                                                 const HttpRequest& r) {
                                 started.push_back({t, id, url, r});
                             }};

    void send(const std::string& tag, std::string path = "/v1/health") {
        HttpRequest r;
        r.path = std::move(path);
        // The tag is captured by value because the callback runs in a later poll(), long after
        // send() has returned.
        transport.send(r, [this, tag](const HttpResponse& a) { delivered.push_back(tag + " " + std::to_string(a.status)); });
    }
    // The index is the place in the order of sending, not the request's id; at() throws if no such
    // request was started. deliver() is static and finds the transport by its number, as a call
    // from the page would.
    void answer(size_t i, int status) {
        HttpResponse a;
        a.status = status;
        FetchTransport::deliver(started.at(i).transport, started.at(i).id, a);
    }
};

// The third request is answered before the first, and that order is kept. Requests answered but
// not yet polled still count as outstanding, hence 3 before the first poll(); the second of the
// two polls at the end finds nothing, so the total stays at 3.
TEST(FetchTransportTest, AnswersWaitForPollAndComeInTheOrderTheyArrived) {
    Scripted s;
    s.send("first");
    s.send("second");
    s.send("third");
    s.answer(2, 200);
    s.answer(0, 503);
    EXPECT_TRUE(s.delivered.empty()) << "delivered outside poll()";
    EXPECT_EQ(s.transport.outstanding(), 3u);
    s.transport.poll();
    EXPECT_EQ(s.delivered, (std::vector<std::string>{"third 200", "first 503"}));
    s.answer(1, 0);
    s.transport.poll();
    s.transport.poll();
    EXPECT_EQ(s.delivered.back(), "second 0");
    EXPECT_EQ(s.delivered.size(), 3u);
    EXPECT_EQ(s.transport.outstanding(), 0u);
}

// The first answer wins: 201 is delivered, and the later 500 is dropped although it arrives before
// poll() has run. Answers for an unknown id or transport number are ignored.
TEST(FetchTransportTest, EachRequestIsAnsweredOnceWhateverThePageSays) {
    Scripted s;
    s.send("only");
    s.answer(0, 201);
    s.answer(0, 500);  // a second answer for the same request
    HttpResponse stray;
    FetchTransport::deliver(s.transport.number(), 999, stray);         // no such request
    FetchTransport::deliver(s.transport.number() + 1000, 1, stray);    // no such transport
    s.transport.poll();
    s.transport.poll();
    EXPECT_EQ(s.delivered, (std::vector<std::string>{"only 201"}));
}

TEST(FetchTransportTest, ADoneThatSendsAgainHasItsNewAnswerOnTheNextPoll) {
    Scripted s;
    HttpRequest r;
    r.path = "/v1/players";
    int calls = 0;
    // Sends and answers from inside a callback, so poll() must cope with its queue growing while
    // it runs. The new answer is left for the next poll(), which keeps a callback that always
    // sends again from holding one poll() forever.
    s.transport.send(r, [&](const HttpResponse&) {
        ++calls;
        s.send("next");
        s.answer(s.started.size() - 1, 200);  // answered at once, inside the first done
    });
    s.answer(0, 401);
    s.transport.poll();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(s.delivered.empty());
    s.transport.poll();
    EXPECT_EQ(s.delivered, (std::vector<std::string>{"next 200"}));
}

TEST(FetchTransportTest, AnAnswerAfterTheTransportIsGoneIsDropped) {
    // Declared outside the inner scope because the numbers are needed after the transport has been
    // destroyed with its request unanswered.
    std::vector<Started> started;
    bool ran = false;
    {
        FetchTransport t("http://127.0.0.1:9/scores", [&](int n, int id, const std::string& url, const HttpRequest& r) {
            started.push_back({n, id, url, r});
        });
        t.send(HttpRequest{}, [&](const HttpResponse&) { ran = true; });
    }
    FetchTransport::deliver(started.at(0).transport, started.at(0).id, HttpResponse{});
    FetchTransport later("http://127.0.0.1:9/scores", [](int, int, const std::string&, const HttpRequest&) {});
    later.poll();
    EXPECT_FALSE(ran);
    // Were numbers used again, a late answer meant for the old transport could reach a callback of
    // the new one.
    EXPECT_NE(later.number(), started.at(0).transport) << "a new transport took a gone one's number";
}

// An empty starter does not make send() fail or call back at once: the answer waits for poll()
// like any other, with status 0 and a reason in error.
TEST(FetchTransportTest, WithoutAWayToSendEveryRequestIsAnsweredAsNoAnswer) {
    FetchTransport t("http://127.0.0.1:9", FetchTransport::Starter{});
    HttpResponse got;
    int calls = 0;
    t.send(HttpRequest{}, [&](const HttpResponse& a) {
        got = a;
        ++calls;
    });
    EXPECT_EQ(calls, 0);
    t.poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got.status, 0);
    EXPECT_FALSE(got.error.empty());
}

TEST(FetchTransportTest, TheServiceAddressAndThePathMakeTheUrl) {
    Scripted s;
    s.send("a", "/v1/players");
    s.send("b", "v1/boards/taeasy?top=10");
    // The slash at the end of the address is cut, and a path without a leading slash gets one, so
    // both forms join with exactly one slash.
    EXPECT_EQ(s.transport.baseUrl(), "https://example.org/scores");
    EXPECT_EQ(s.started.at(0).url, "https://example.org/scores/v1/players");
    EXPECT_EQ(s.started.at(1).url, "https://example.org/scores/v1/boards/taeasy?top=10");

    HttpRequest noTimeout;
    // A timeout of 0 does not mean waiting without limit: it is replaced by the default of
    // HttpRequest.
    noTimeout.timeoutMs = 0;
    s.transport.send(noTimeout, {});
    EXPECT_EQ(s.started.back().request.timeoutMs, HttpRequest{}.timeoutMs);
}

TEST(FetchTransportTest, ThePageSettingNamesAnHttpAddressOrNothing) {
    const struct {
        const char* setting;
        const char* url;
    } cases[] = {
        {"http://127.0.0.1:8080/scores", "http://127.0.0.1:8080/scores"},
        {"https://example.org/scores//", "https://example.org/scores"},
        {"off", ""},
        {"", ""},
        {"ftp://example.org/scores", ""},
        {"javascript:alert(1)", ""},
        {"http://", ""},
        {"http://exa mple.org", ""},
        {"http://example.org/\r\nX-Evil: 1", ""},
    };
    // Slashes at the end are cut, but any other flaw empties the whole setting instead of being
    // repaired: another scheme, a missing host, a space or a line break.
    for (const auto& c : cases) EXPECT_EQ(corvanta::web::scoresUrlSetting(c.setting), c.url) << c.setting;
}

// ---- the page's side, with FakeFetch.js as the page's fetch

// Sends through the page and waits (in the event loop, at most two seconds) for the answer.
HttpResponse fetchThroughPage(FetchTransport& transport, HttpRequest request) {
    HttpResponse out;
    bool done = false;
    transport.send(std::move(request), [&](const HttpResponse& a) {
        out = a;
        done = true;
    });
    for (int i = 0; i < 400 && !done; ++i) {
        // Sleeping hands control back to the browser's event loop, without which the page's
        // promises and timers could not move on. poll() must follow each time, since only it runs
        // the callback.
        emscripten_sleep(5);
        transport.poll();
    }
    // Not an ASSERT, as the function returns a value. If no answer came, the caller gets a default
    // response and its own checks go on.
    EXPECT_TRUE(done) << "no answer came";
    return out;
}

TEST(FetchTransportPageTest, ARequestReachesFetchWholeAndItsAnswerComesBack) {
    FetchTransport transport("http://127.0.0.1:1/scores");
    HttpRequest r;
    r.method = "POST";
    r.path = "/echo/v1/boards/taeasy/results";
    r.body = R"({"moves":"143131","key":"0f9c2d8e-aaaa","name":"Änne 名前"})";
    // The second header carries a line break, which could otherwise start a header of its own; it
    // is expected to be dropped whole while the first one goes through.
    r.headers = {{"Authorization", "Bearer 0123abcd"}, {"X-Bad", "a\r\nInjected: 1"}};
    const HttpResponse a = fetchThroughPage(transport, r);
    EXPECT_EQ(a.status, 201);
    EXPECT_EQ(a.retryAfterSeconds, -1);
    EXPECT_EQ(a.error, "");
    // The echo path answers with what fetch was given, as JSON. With exceptions turned off, a
    // broken body gives a discarded value, so the test fails with the text instead of throwing.
    const auto seen = nlohmann::json::parse(a.body, nullptr, false);
    ASSERT_FALSE(seen.is_discarded()) << a.body;
    EXPECT_EQ(seen["url"], "http://127.0.0.1:1/scores/echo/v1/boards/taeasy/results");
    EXPECT_EQ(seen["method"], "POST");
    EXPECT_EQ(seen["body"], r.body);  // the bytes as sent, multibyte characters included
    EXPECT_EQ(seen["headers"]["Authorization"], "Bearer 0123abcd");
    EXPECT_EQ(seen["headers"]["Content-Type"], "application/json");
    EXPECT_FALSE(seen["headers"].contains("X-Bad")) << "a header with a line break was passed on";
    EXPECT_EQ(seen["cache"], "no-store");
    EXPECT_EQ(seen["credentials"], "omit");
    EXPECT_EQ(seen["hasSignal"], true);

    // A request left at its defaults goes as a GET, and without a body it must not carry a
    // Content-Type either.
    HttpRequest get;
    get.path = "/echo";
    const auto plain = nlohmann::json::parse(fetchThroughPage(transport, get).body, nullptr, false);
    EXPECT_EQ(plain["method"], "GET");
    EXPECT_TRUE(plain["body"].is_null()) << "a GET went with a body";
    EXPECT_FALSE(plain["headers"].contains("Content-Type"));
}

TEST(FetchTransportPageTest, RetryAfterComesAsSecondsFromNow) {
    FetchTransport transport("http://127.0.0.1:1");
    // Each value is the last part of the path and comes back as the Retry-After header. -1 stands
    // for no usable time and so differs from 0, which means at once. The date case has a range
    // because time passes on the way and HTTP dates hold whole seconds. The last value does not
    // fit an int and is held at the largest one, 2147483647.
    const struct {
        const char* value;
        int low, high;
    } cases[] = {
        {"7", 7, 7},
        {"0", 0, 0},
        {"-", -1, -1},           // none
        {"soon", -1, -1},        // not a time
        {"date+60", 55, 61},     // an HTTP date a minute away
        {"99999999999", 2147483647, 2147483647},
    };
    for (const auto& c : cases) {
        HttpRequest r;
        r.path = std::string("/retry/") + c.value;
        const HttpResponse a = fetchThroughPage(transport, r);
        EXPECT_EQ(a.status, 429) << c.value;
        EXPECT_GE(a.retryAfterSeconds, c.low) << c.value;
        EXPECT_LE(a.retryAfterSeconds, c.high) << c.value;
    }
}

TEST(FetchTransportPageTest, NoConnectionAndNoAnswerInTimeAreStatusZeroWithTheReason) {
    FetchTransport transport("http://127.0.0.1:1/scores");
    HttpRequest down;
    down.path = "/down";
    // The header is here so that the check below can show the token does not leak into the reason,
    // a text that may end up in a log.
    down.headers = {{"Authorization", "Bearer secret-token-1234"}};
    const HttpResponse a = fetchThroughPage(transport, down);
    EXPECT_EQ(a.status, 0);
    EXPECT_NE(a.error.find("no connection"), std::string::npos) << a.error;
    EXPECT_EQ(a.error.find("secret-token"), std::string::npos) << "the token is in the reason";

    HttpRequest slow;
    slow.path = "/never";
    slow.timeoutMs = 30;
    // The counter belongs to the page and is shared by all requests, so only its growth by one
    // says anything about this fetch.
    const int abortedBefore = EM_ASM_INT({ return globalThis.fakeFetch.aborted; });
    const HttpResponse b = fetchThroughPage(transport, slow);
    EXPECT_EQ(b.status, 0);
    EXPECT_NE(b.error.find("within 30 ms"), std::string::npos) << b.error;
    EXPECT_EQ(EM_ASM_INT({ return globalThis.fakeFetch.aborted; }), abortedBefore + 1) << "the fetch was left running";
    // The aborted fetch's own failure comes after the timeout's answer: still one answer.
    for (int i = 0; i < 10; ++i) {
        emscripten_sleep(5);
        transport.poll();
    }
    // Zero shows that the timed-out request was taken off the books and the late failure of its
    // fetch did not bring it back.
    EXPECT_EQ(transport.outstanding(), 0u);
}

}  // namespace
