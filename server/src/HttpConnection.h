#pragma once
// One client connection of the HTTP layer: waits for a request (the idle timeout), reads
// its headers and body under their deadlines and limits, hands the request to a worker,
// writes the answer and waits for the next one. Everything of one connection runs on its
// own strand; only the handler runs on a worker thread.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "HttpFraming.h"
#include "HttpServer.h"

namespace corvanta::scores {

// What every connection of one server shares.
class HttpConnection;

struct HttpConnectionShared {
    ScoreService& service;
    const HttpOptions& options;
    boost::asio::thread_pool& workers;
    std::atomic<bool> draining{false};
    std::atomic<long long> connections{0};  // open now
    std::atomic<long long> queued{0};       // requests waiting for a worker
    std::atomic<long long> busy{0};         // requests a worker runs now
    std::function<void(HttpConnection*)> connectionEnded;  // called by each connection as it ends
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(boost::asio::ip::tcp::socket socket, HttpConnectionShared& shared);
    ~HttpConnection();

    void start();
    // The server drains: an idle connection closes now, a busy one after its answer.
    void drain();
    // Closes the connection now, whatever it was doing.
    void close();

private:
    enum class Phase { idle, reading, handling, writing, closed };
    using Clock = std::chrono::steady_clock;

    void waitForRequest();
    void readHeader();
    void onHeader(const boost::beast::error_code& error);
    void readBody();
    void onBody(const boost::beast::error_code& error);
    void handle();
    void refuse(const Refusal& refusal);
    void send(int status, HeaderList headers, std::string body, bool keepAlive);
    void onSent(const boost::beast::error_code& error, bool keepAlive);
    void shutdown();
    void logRequest(int status);
    void linger(size_t discarded);
    ApiRequest apiRequest();
    void takeRequestId(const HeaderList& headers);
    // GET /metrics, for a client on this machine that no proxy forwards; false when the
    // request is another.
    bool answerMetrics(const ApiRequest& request);

    boost::beast::tcp_stream stream_;
    HttpConnectionShared& shared_;
    std::string peer_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
    Phase phase_ = Phase::idle;
    bool served_ = false;  // an answer went out: the next wait is the idle timeout
    Clock::time_point requestStart_{};
    std::string method_, target_, client_, requestId_, route_;
};

}  // namespace corvanta::scores
