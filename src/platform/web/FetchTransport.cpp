#include "platform/web/FetchTransport.h"

#include <emscripten.h>

#include "platform/web/WebBindings.h"

namespace corvanta::web {
namespace {

using network_kit::HttpRequest;
using network_kit::HttpResponse;

// The live transports by number: an answer that comes after its transport is gone finds
// nothing here instead of a freed object.
std::map<int, FetchTransport*>& liveTransports() {
    static std::map<int, FetchTransport*> transports;
    return transports;
}
int gNextNumber = 1;

bool headerIsSendable(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos;
}

// Hands the request to the page's fetch. Headers go as "Name: value" lines.
void startInPage(int transport, int id, const std::string& url, const HttpRequest& request) {
    std::string headers;
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || !headerIsSendable(name) || !headerIsSendable(value)) continue;
        headers += name + ": " + value + "\n";
    }
    cvw_fetch_start(transport, id, request.method.c_str(), url.c_str(), request.body.data(),
                    static_cast<int>(request.body.size()), headers.c_str(), request.timeoutMs);
}

std::string withoutTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

FetchTransport::FetchTransport(std::string baseUrl) : FetchTransport(std::move(baseUrl), startInPage) {}

FetchTransport::FetchTransport(std::string baseUrl, Starter starter)
    : baseUrl_(withoutTrailingSlashes(std::move(baseUrl))), starter_(std::move(starter)), number_(gNextNumber++) {
    liveTransports()[number_] = this;
}

FetchTransport::~FetchTransport() { liveTransports().erase(number_); }

void FetchTransport::send(HttpRequest request, Done done) {
    const int id = nextId_++;
    waiting_[id] = std::move(done);
    std::string path = request.path;
    if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
    if (request.timeoutMs <= 0) request.timeoutMs = HttpRequest{}.timeoutMs;
    if (!starter_) {
        HttpResponse none;
        none.error = "no way to send requests";
        answered(id, std::move(none));
        return;
    }
    starter_(number_, id, baseUrl_ + path, request);
}

void FetchTransport::poll() {
    // Taken whole first: a `done` may send the next request, whose answer waits for the next poll.
    std::deque<std::pair<Done, HttpResponse>> now;
    now.swap(ready_);
    for (auto& [done, response] : now) {
        if (done) done(response);
    }
}

void FetchTransport::deliver(int transport, int id, HttpResponse response) {
    auto& live = liveTransports();
    const auto it = live.find(transport);
    if (it != live.end()) it->second->answered(id, std::move(response));
}

void FetchTransport::answered(int id, HttpResponse response) {
    const auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    ready_.emplace_back(std::move(it->second), std::move(response));
    waiting_.erase(it);
}

std::string scoresUrlSetting(const std::string& setting) {
    if (setting.rfind("http://", 0) != 0 && setting.rfind("https://", 0) != 0) return {};
    const auto host = setting.find("://") + 3;
    if (host >= setting.size() || setting[host] == '/') return {};  // no host
    if (!headerIsSendable(setting) || setting.find(' ') != std::string::npos) return {};
    return withoutTrailingSlashes(setting);
}

}  // namespace corvanta::web

extern "C" {

// The page's answer to one fetch (WebLibrary.js): status 0 with `error` when there was none.
EMSCRIPTEN_KEEPALIVE void corvanta_web_fetch_done(int transport, int id, int status, const char* body, int length,
                                                  int retryAfter, const char* error) {
    corvanta::network_kit::HttpResponse response;
    response.status = status;
    if (body && length > 0) response.body.assign(body, static_cast<size_t>(length));
    response.retryAfterSeconds = retryAfter >= 0 ? retryAfter : -1;
    if (error) response.error = error;
    corvanta::web::FetchTransport::deliver(transport, id, std::move(response));
}

}  // extern "C"
