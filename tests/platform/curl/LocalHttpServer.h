#pragma once
// A small HTTP server for the transport's tests: cpp-httplib on 127.0.0.1 at a free port,
// on a thread of its own, stopped by its destructor. It records every request it gets and
// offers a gate that holds stalling handlers until the test opens it (or 10 s pass, so
// that a failing test never hangs the server). Requests are recorded before their body is
// read; the handlers see the bodies.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvanta::curl::test {

struct ReceivedRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> headers;  // httplib compares names without case
    int remotePort = 0;

    std::string header(const std::string& name) const {
        for (const auto& [key, value] : headers) {
            if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
        }
        return {};
    }
};

class Gate {
public:
    // Waits until the gate is open; true when it was opened, false after `limit`.
    bool pass(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        bool opened = changed_.wait_for(lock, limit, [this] { return open_; });
        --waiting_;
        return opened;
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Waits (at most 5 s) until a handler stands at the gate.
    bool waitForSomeone() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [this] { return waiting_ > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int waiting_ = 0;
};

template <typename ServerType = httplib::Server>
class LocalServer {
public:
    template <typename... Args>
    explicit LocalServer(Args&&... args) : server_(std::forward<Args>(args)...) {
        server_.set_keep_alive_max_count(1000);
        server_.set_keep_alive_timeout(2);
        server_.set_tcp_nodelay(true);  // answers written in two parts would wait for a delayed ACK
        // Every request is recorded before its handler runs.
        server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            ReceivedRequest received{request.method, request.path, {}, request.remote_port};
            for (const auto& [name, value] : request.headers) received.headers.emplace(name, value);
            std::lock_guard lock(mutex_);
            received_.push_back(std::move(received));
            return httplib::Server::HandlerResponse::Unhandled;
        });
    }

    ~LocalServer() { stop(); }

    ServerType& routes() { return server_; }

    // Binds 127.0.0.1 at a free port and serves; the base URL, or "" when it could not bind.
    std::string start(const std::string& scheme = "http") {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return {};
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return scheme + "://127.0.0.1:" + std::to_string(port_);
    }

    void stop() {
        gate.open();
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    std::vector<ReceivedRequest> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

    Gate gate;

private:
    ServerType server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<ReceivedRequest> received_;
};

}  // namespace corvanta::curl::test
