#pragma once
// The service on cpp-httplib: every request goes to ScoreService::handle, and one line per
// request goes to the log.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScoreService.h"

namespace httplib {
class Server;
}

namespace corvanta::scores {

struct HttpOptions {
    std::string listen = "127.0.0.1";
    int port = 8787;  // 0 picks a free port
    size_t maxBody = 16 * 1024;
    int threads = 64;  // a keep-alive connection holds one while it is open
    std::vector<std::string> trustedProxies;
    std::function<void(const std::string&)> log;  // request lines; none when empty
};

class HttpServer {
public:
    HttpServer(ScoreService& service, HttpOptions options);
    ~HttpServer();

    // Binds the address; returns the port, or -1 when it cannot be bound.
    int bind();
    // Serves until stop(); false when it could not serve.
    bool run();
    void stop();  // from any thread
    bool running() const;

private:
    ScoreService& service_;
    HttpOptions options_;
    std::unique_ptr<httplib::Server> server_;
    int listenSocket_ = -1;
};

}  // namespace corvanta::scores
