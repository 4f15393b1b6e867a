#include "HttpServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "ClientAddress.h"
#include "RequestLog.h"

namespace corvanta::scores {
namespace {

using Clock = std::chrono::steady_clock;

// When the request now on this thread started (set before routing, read by the logger).
thread_local Clock::time_point requestStart{};

ApiRequest toApiRequest(const httplib::Request& req) {
    ApiRequest r;
    r.method = req.method;
    r.path = req.path;
    for (const auto& [k, v] : req.params) r.query.emplace(k, v);
    r.headers.assign(req.headers.begin(), req.headers.end());
    r.body = req.body;
    r.peer = req.remote_addr;
    return r;
}

const char* errorCode(int status) {
    switch (status) {
    case 404: return "not_found";
    case 405: return "method_not_allowed";
    case 413: return "too_large";
    default: return "bad_request";
    }
}

}  // namespace

HttpServer::HttpServer(ScoreService& service, HttpOptions options)
    : service_(service), options_(std::move(options)), server_(std::make_unique<httplib::Server>()) {
    httplib::Server& s = *server_;
    const int threads = options_.threads;
    s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    s.set_payload_max_length(options_.maxBody);
    s.set_keep_alive_max_count(1000);
    // An idle kept-alive connection holds its thread until this runs out, and a stop waits
    // for every thread: two seconds keep a stop short and still spare busy clients a
    // reconnect.
    s.set_keep_alive_timeout(2);
    // Answers are written as headers, then body: without TCP_NODELAY the body would wait
    // for the client's delayed ACK (40 ms). Accepted sockets inherit it from the listener.
    s.set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        int on = 1;
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        listenSocket_ = sock;
    });
    s.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = Clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        const ApiResponse answer = service_.handle(toApiRequest(req));
        res.status = answer.status;
        std::string contentType = "application/json";
        for (const auto& [k, v] : answer.headers) {
            if (k == "Content-Type")
                contentType = v;
            else
                res.set_header(k, v);
        }
        if (answer.status != 204) res.set_content(answer.body, contentType.c_str());
    };
    const std::string all = ".*";
    s.Get(all, handler);
    s.Post(all, handler);
    s.Put(all, handler);
    s.Delete(all, handler);
    s.Patch(all, handler);
    s.Options(all, handler);
    // What cpp-httplib refuses itself (a body over the limit, a request it cannot read)
    // is answered in JSON too, with the CORS headers a browser needs to read it.
    s.set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const nlohmann::json body{{"error", errorCode(res.status)},
                                  {"message", res.status == 413 ? "the body is too large" : "the request cannot be read"}};
        res.set_content(body.dump(), "application/json");
        ApiRequest r;
        r.headers.assign(req.headers.begin(), req.headers.end());
        ApiResponse cors;
        service_.addCorsHeaders(r, cors);
        for (const auto& [k, v] : cors.headers) res.set_header(k, v);
        return httplib::Server::HandlerResponse::Handled;
    }));
    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (!options_.log) return;
        double ms = 0;
        if (requestStart != Clock::time_point{})
            ms = std::chrono::duration<double, std::milli>(Clock::now() - requestStart).count();
        requestStart = {};
        ApiRequest r;
        r.headers.assign(req.headers.begin(), req.headers.end());
        r.peer = req.remote_addr;
        options_.log(requestLogLine(req.method, req.path, res.status, ms, clientAddress(r, options_.trustedProxies)));
    });
}

HttpServer::~HttpServer() = default;

int HttpServer::bind() {
    const int port = options_.port == 0 ? server_->bind_to_any_port(options_.listen)
                     : server_->bind_to_port(options_.listen, options_.port) ? options_.port
                                                                              : -1;
    // cpp-httplib listens with a backlog of 5: many clients connecting at once would wait
    // a second for their SYN to be sent again. Listening again only raises the backlog.
    if (port > 0 && listenSocket_ >= 0) ::listen(listenSocket_, 1024);
    return port;
}

bool HttpServer::run() { return server_->listen_after_bind(); }

void HttpServer::stop() { server_->stop(); }

bool HttpServer::running() const { return server_->is_running(); }

}  // namespace corvanta::scores
