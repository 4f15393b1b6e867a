#include "HttpServer.h"

#include <mutex>
#include <thread>
#include <unordered_map>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include "HttpConnection.h"

namespace corvanta::scores {

namespace asio = boost::asio;
using asio::ip::tcp;

// Teardown order matters: the worker pool finishes its tasks first (they hold connections
// and work on the I/O context), then the I/O context goes (its pending handlers hold
// connections, which tell `shared` and the list as they end), and only then the rest.
struct HttpServer::State {
    State(ScoreService& service, HttpOptions o)
        : options(std::move(o)), workers(static_cast<size_t>(std::max(1, options.threads))),
          shared{service, options, workers, {}, {}, {}, {}, {}}, acceptor(ioc), drainTimer(ioc), acceptRetry(ioc) {}

    ~State() { workers.join(); }

    void accept();
    void forget(HttpConnection* connection);
    void closeAll();

    HttpOptions options;
    std::mutex mutex;
    std::unordered_map<HttpConnection*, std::weak_ptr<HttpConnection>> connections;
    asio::thread_pool workers;
    HttpConnectionShared shared;
    asio::io_context ioc;
    tcp::acceptor acceptor;
    asio::steady_timer drainTimer;
    asio::steady_timer acceptRetry;
    std::atomic<bool> running{false};
    std::atomic<bool> cutShort{false};
};

void HttpServer::State::accept() {
    acceptor.async_accept(asio::make_strand(ioc), [this](boost::system::error_code ec, tcp::socket socket) {
        if (!acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors or memory for a moment: try again a little later instead
            // of spinning.
            acceptRetry.expires_after(std::chrono::milliseconds(50));
            acceptRetry.async_wait([this](boost::system::error_code waited) {
                if (!waited) accept();
            });
            return;
        }
        boost::system::error_code ignored;
        // An answer is written as headers, then body: without TCP_NODELAY the body would
        // wait for the client's delayed ACK.
        socket.set_option(tcp::no_delay(true), ignored);
        auto connection = std::make_shared<HttpConnection>(std::move(socket), shared);
        {
            std::lock_guard lock(mutex);
            connections.emplace(connection.get(), connection);
        }
        connection->start();
        accept();
    });
}

void HttpServer::State::forget(HttpConnection* connection) {
    std::lock_guard lock(mutex);
    connections.erase(connection);
    // The last connection of a drain: nothing is left to wait for.
    if (shared.draining && connections.empty()) asio::post(ioc, [this] { drainTimer.cancel(); });
}

void HttpServer::State::closeAll() {
    std::vector<std::shared_ptr<HttpConnection>> open;
    {
        std::lock_guard lock(mutex);
        for (auto& [raw, weak] : connections)
            if (auto c = weak.lock()) open.push_back(std::move(c));
    }
    for (auto& c : open) c->close();
}

HttpServer::HttpServer(ScoreService& service, HttpOptions options)
    : state_(std::make_shared<State>(service, std::move(options))) {
    state_->shared.connectionEnded = [state = state_.get()](HttpConnection* c) { state->forget(c); };
}

HttpServer::~HttpServer() {
    state_->ioc.stop();
}

int HttpServer::bind() {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(state_->options.listen, ec);
    if (ec) return -1;
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(state_->options.port));
    auto& acceptor = state_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        acceptor.close(ec);
        return -1;
    }
    const int port = acceptor.local_endpoint(ec).port();
    state_->accept();
    return ec ? -1 : port;
}

bool HttpServer::run() {
    if (!state_->acceptor.is_open()) return false;
    state_->running = true;
    const auto serve = [this] {
        for (;;) {
            try {
                state_->ioc.run();
                return;
            } catch (const std::exception&) {
                // One connection's failure (memory, most likely) is not the server's:
                // the others carry on.
            }
        }
    };
    std::vector<std::thread> more;
    for (int i = 1; i < state_->options.ioThreads; ++i) more.emplace_back(serve);
    serve();
    for (auto& t : more) t.join();
    state_->running = false;
    return true;
}

void HttpServer::stop() {
    asio::post(state_->ioc, [state = state_.get()] {
        boost::system::error_code ignored;
        state->acceptor.close(ignored);
        state->closeAll();
        state->ioc.stop();
    });
}

void HttpServer::drain(std::chrono::milliseconds limit) {
    asio::post(state_->ioc, [state = state_.get(), limit] {
        if (state->shared.draining.exchange(true)) return;
        boost::system::error_code ignored;
        state->acceptor.close(ignored);
        state->acceptRetry.cancel();
        state->drainTimer.expires_after(limit);
        state->drainTimer.async_wait([state](boost::system::error_code ec) {
            if (ec) return;  // every connection ended first
            state->cutShort = state->shared.queued + state->shared.busy > 0;
            state->closeAll();
            state->ioc.stop();
        });
        std::vector<std::shared_ptr<HttpConnection>> open;
        {
            std::lock_guard lock(state->mutex);
            for (auto& [raw, weak] : state->connections)
                if (auto c = weak.lock()) open.push_back(std::move(c));
            if (open.empty()) state->drainTimer.cancel();
        }
        for (auto& c : open) c->drain();
    });
}

bool HttpServer::running() const { return state_->running; }

bool HttpServer::drainCutShort() const { return state_->cutShort; }

}  // namespace corvanta::scores
