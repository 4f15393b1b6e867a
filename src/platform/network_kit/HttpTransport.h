#pragma once
// How the network kit reaches the score service: requests go out at once and their answers
// come back later, on the game's thread, when the kit polls. The desktop sends them from a
// worker thread (libcurl), the browser with fetch; tests script the answers.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace corvanta::network_kit {

struct HttpRequest {
    std::string method = "GET";  // GET, POST, PUT
    std::string path;            // below the service's address, e.g. "/v1/players"
    std::string body;            // JSON, or empty
    std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type: application/json
    int timeoutMs = 10000;
};

struct HttpResponse {
    int status = 0;              // 0: no answer (no connection, timeout, the service is gone)
    std::string body;
    int retryAfterSeconds = -1;  // the Retry-After header, when there was one
    std::string error;           // why there was no answer, for the log
};

class HttpTransport {
public:
    using Done = std::function<void(const HttpResponse&)>;
    virtual ~HttpTransport() = default;
    // Starts the request and returns at once. `done` runs exactly once, from poll().
    virtual void send(HttpRequest request, Done done) = 0;
    // Runs the `done` of every answer that has come in. Called on the game's thread, once a
    // frame; never blocks.
    virtual void poll() = 0;
};

}  // namespace corvanta::network_kit
