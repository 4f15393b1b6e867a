#pragma once
// The score service's requests from the browser. Each request is one fetch made by the page
// (WebLibrary.js, with an AbortController for its timeout); the page hands the answer back
// whenever it comes, it waits in a queue, and poll() runs its `done` on the game's thread.
// Nothing here waits: send starts the fetch and returns.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/network_kit/HttpTransport.h"

namespace corvanta::web {

class FetchTransport : public network_kit::HttpTransport {
public:
    // Starts one request: `url` is the service's address joined with the request's path.
    // Its answer comes back through deliver(transport, id, ...), later, never from inside.
    using Starter = std::function<void(int transport, int id, const std::string& url,
                                       const network_kit::HttpRequest& request)>;

    // `baseUrl`: the service's address, e.g. "https://example.org/scores" (a trailing slash
    // is dropped). The requests go out as fetches of the page.
    explicit FetchTransport(std::string baseUrl);
    // The same with another way of starting requests (tests script the page with it).
    FetchTransport(std::string baseUrl, Starter starter);
    ~FetchTransport() override;

    FetchTransport(const FetchTransport&) = delete;
    FetchTransport& operator=(const FetchTransport&) = delete;

    void send(network_kit::HttpRequest request, Done done) override;
    void poll() override;

    // An answer from the page for request `id` of the transport numbered `transport`. An
    // answer for a transport that is gone, for an unknown request or for one already
    // answered is dropped: each request is answered once.
    static void deliver(int transport, int id, network_kit::HttpResponse response);

    int number() const { return number_; }
    const std::string& baseUrl() const { return baseUrl_; }
    // Requests sent and not yet delivered by poll().
    std::size_t outstanding() const { return waiting_.size() + ready_.size(); }

private:
    void answered(int id, network_kit::HttpResponse response);

    std::string baseUrl_;
    Starter starter_;
    int number_;
    int nextId_ = 1;
    std::map<int, Done> waiting_;                               // sent, no answer yet
    std::deque<std::pair<Done, network_kit::HttpResponse>> ready_;  // answered, not yet delivered
};

// The address of the service in the page's setting: "" when there is none or it is "off"
// (the local kit alone), otherwise the URL without a trailing slash.
std::string scoresUrlSetting(const std::string& setting);

}  // namespace corvanta::web
