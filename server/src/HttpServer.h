#pragma once
// The service's HTTP/1.1 layer on Boost.Beast: a few I/O threads read and write every
// connection without blocking, and the handlers (ScoreService::handle, which call the
// store) run on a bounded pool of worker threads beside them. A slow or idle client holds
// a little memory and a socket, never a thread. One log line per request.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Metrics.h"
#include "PoolUse.h"
#include "ScoreService.h"

namespace corvanta::scores {

struct HttpOptions {
    std::string listen = "127.0.0.1";
    int port = 8787;  // 0 picks a free port
    size_t maxBody = 16 * 1024;
    int threads = 64;    // workers for the handlers (the store's calls)
    int ioThreads = 4;   // threads that read and write the connections
    size_t maxHeaderBytes = 16 * 1024;  // the request line and every header together
    size_t maxHeaders = 100;
    size_t maxTarget = 4096;  // the request target (path and query)
    // From a request's first byte to the end of its headers; from there to the end of its
    // body; how long a kept-alive connection may wait for its next request; how long an
    // answer may take to be taken by the client. A deadline each, never extended by a
    // trickle of bytes.
    std::chrono::milliseconds headerTimeout{std::chrono::seconds(10)};
    std::chrono::milliseconds bodyTimeout{std::chrono::seconds(20)};
    std::chrono::milliseconds idleTimeout{std::chrono::seconds(60)};
    std::chrono::milliseconds sendTimeout{std::chrono::seconds(20)};
    std::vector<std::string> trustedProxies;
    std::function<void(const std::string&)> log;  // request lines; none when empty
    // Counted requests and GET /metrics (answered to loopback clients only); none when null.
    Metrics* metrics = nullptr;
    std::function<std::optional<PoolUse>()> databaseUse;  // the store's connections, for /metrics
};

class HttpServer {
public:
    HttpServer(ScoreService& service, HttpOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the address; returns the port, or -1 when it cannot be bound.
    int bind();
    // Serves until stop() or the end of a drain; false when it could not serve.
    bool run();
    // Stops at once, closing every connection (from any thread).
    void stop();
    // Stops accepting, closes idle connections, lets the requests in flight be answered
    // (each connection closes after its answer) and ends run() when none is left, or when
    // `limit` has passed, whichever comes first. From any thread.
    void drain(std::chrono::milliseconds limit);
    bool running() const;
    // Whether the last drain ended with handlers still running (they were abandoned).
    bool drainCutShort() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace corvanta::scores
