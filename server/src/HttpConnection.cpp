/*
 * Drives one connection as a chain of asynchronous steps, each started by the completion of the
 * one before: wait, header, optional body, handler, answer, and back to waiting. Every pending
 * step holds a shared pointer to the connection, which keeps it alive until the last one finishes.
 * phase_ tells drain(), and answers that come back late, what state the connection is in. Requests
 * that break a limit or cannot be parsed leave the chain through refuse(), and connections that
 * end after an answer go through shutdown(), which lingers before closing.
 */
#include "HttpConnection.h"

#include <array>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <nlohmann/json.hpp>

#include "ClientAddress.h"
#include "RequestLog.h"

namespace corvanta::scores {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// Room for the headers and a chunk's size line beside them; a body is moved out of this
// buffer as it is read, so that it never holds more than this.
constexpr size_t kBufferSlack = 8 * 1024;
// After a refusal, what the client still sends is read and dropped for a moment before
// the connection closes: closing with unread data would reset the connection, and the
// client could lose the answer.
constexpr auto kLingerTime = std::chrono::seconds(2);
// 1 MiB: lingering ends at this amount or at kLingerTime, whichever comes first.
constexpr size_t kLingerBytes = 1 << 20;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
// The first read of a request: most requests fit, and an idle connection holds only this.
constexpr size_t kFirstRead = 512;

// Empty when the client has already gone. An IPv4 client on an IPv6 socket is given as plain IPv4,
// which the "127." test in answerMetrics relies on.
std::string peerAddress(const asio::ip::tcp::socket& socket) {
    beast::error_code ec;
    auto address = socket.remote_endpoint(ec).address();
    if (ec) return "";
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return address.to_string();
}

// Repeated names stay separate and in order, which clientAddress needs for several X-Forwarded-For
// lines.
HeaderList headerList(const http::fields& fields) {
    HeaderList list;
    for (const auto& f : fields) list.emplace_back(std::string(f.name_string()), std::string(f.value()));
    return list;
}

}  // namespace

HttpConnection::HttpConnection(asio::ip::tcp::socket socket, HttpConnectionShared& shared)
    : stream_(std::move(socket)), shared_(shared), buffer_(shared.options.maxHeaderBytes + kBufferSlack) {
    ++shared_.connections;
}

// Runs once no pending step holds the connection any more. The pointer passed on belongs to an
// object being destroyed, so it serves to identify the connection, not to use it. The shared state
// must outlive every connection.
HttpConnection::~HttpConnection() {
    --shared_.connections;
    if (shared_.connectionEnded) shared_.connectionEnded(this);
}

// The object must already be owned by a shared_ptr, or shared_from_this() throws.
void HttpConnection::start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
        self->peer_ = peerAddress(self->stream_.socket());
        self->waitForRequest();
    });
}

// shared_.draining has to be set before this is called: a busy connection is left alone here and
// ends only because send() and waitForRequest() read that flag.
void HttpConnection::drain() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
        if (self->phase_ == Phase::idle) self->close();
    });
}

void HttpConnection::close() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
        // Set first, so that an answer still being made by a worker is dropped by send() when it
        // arrives.
        self->phase_ = Phase::closed;
        beast::error_code ec;
        self->stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        self->stream_.close();
    });
}

// Idle: no byte of the next request yet. The idle timeout runs until one comes; the
// header timeout starts with it.
void HttpConnection::waitForRequest() {
    if (shared_.draining) return shutdown();
    phase_ = Phase::idle;
    method_.clear();
    target_.clear();
    requestId_.clear();
    // Stays as the route in the metrics when a request is refused before handle() can name it.
    route_ = "unreadable";
    client_ = peer_;
    // A Beast parser reads a single message, so each request gets a new one, and the limits must
    // be set on it again.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(shared_.options.maxHeaderBytes));
    parser_->body_limit(shared_.options.maxBody);
    if (buffer_.size() > 0) return readHeader();  // the next request came with the last one
    // An idle connection keeps as little as it can: the last answer and the room of the
    // last request go.
    response_ = {};
    buffer_.shrink_to_fit();
    // A new connection has the header timeout to begin its first request.
    stream_.expires_after(served_ ? shared_.options.idleTimeout : shared_.options.headerTimeout);
    stream_.async_read_some(buffer_.prepare(kFirstRead), [self = shared_from_this()](beast::error_code ec, size_t n) {
        // close() may have run after the read completed but before this handler, so the error code
        // alone is not enough.
        if (ec || self->phase_ == Phase::closed) return self->close();
        self->buffer_.commit(n);
        self->readHeader();
    });
}

void HttpConnection::readHeader() {
    phase_ = Phase::reading;
    // Taken after the first bytes arrive, so the logged duration leaves out the idle wait.
    requestStart_ = Clock::now();
    stream_.expires_after(shared_.options.headerTimeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, size_t) { self->onHeader(ec); });
}

void HttpConnection::onHeader(const beast::error_code& error) {
    const auto& request = parser_->get();
    // Copied before the error is looked at, so that the log line of a refused request shows as
    // much as was parsed. The query is cut off: "/a?b=1" is kept as "/a".
    method_ = std::string(request.method_string());
    target_ = std::string(request.target().substr(0, request.target().find('?')));
    if (error) {
        if (const auto refusal = refusalFor(error, false)) return refuse(*refusal);
        // No refusal means that the client is gone or too late, and the connection closes without
        // an answer.
        return close();
    }
    const auto& options = shared_.options;
    // The length checked here includes the query, unlike target_.
    if (const auto refusal = checkFraming(request, request.target().size(), options.maxHeaders, options.maxTarget))
        return refuse(*refusal);
    // A request without a body is complete after its header.
    if (parser_->is_done()) return handle();
    // Such a client holds its body back until told to go on. Asking for it only after the framing
    // check means that a refused request gets its final answer instead.
    if (beast::iequals(request[http::field::expect], "100-continue")) {
        stream_.expires_after(options.sendTimeout);
        asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()),
                          [self = shared_from_this()](beast::error_code ec, size_t) {
                              if (ec) return self->close();
                              self->readBody();
                          });
        return;
    }
    readBody();
}

void HttpConnection::readBody() {
    // One deadline for the whole body, not one for each read.
    stream_.expires_after(shared_.options.bodyTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->onBody(ec); });
}

void HttpConnection::onBody(const beast::error_code& error) {
    if (error) {
        if (const auto refusal = refusalFor(error, true)) return refuse(*refusal);
        return close();
    }
    handle();
}

// Moves the body out of the parser, so it can be called once per request. The headers are copied,
// since keep_alive() is still asked of the parser afterwards.
ApiRequest HttpConnection::apiRequest() {
    auto& message = parser_->get();
    ApiRequest request;
    request.method = method_;
    request.path = target_;
    const auto target = message.target();
    if (const auto q = target.find('?'); q != beast::string_view::npos)
        request.query = parseQuery(std::string(target.substr(q + 1)));
    request.headers = headerList(message);
    request.body = std::move(message.body());
    request.peer = peer_;
    return request;
}

// The request is whole: a worker runs the handler, and the answer comes back to this
// connection's strand. The work guard keeps the I/O threads for it during a drain.
void HttpConnection::handle() {
    phase_ = Phase::handling;
    // No deadline applies while the handler runs; send() sets the next one.
    stream_.expires_never();
    ApiRequest request = apiRequest();
    client_ = clientAddress(request, shared_.options.trustedProxies);
    takeRequestId(request.headers);
    route_ = ScoreService::routeName(method_, target_);
    // Metrics are answered on the strand without a worker, so they can be read even while all
    // workers are busy.
    if (answerMetrics(request)) return;
    const bool keepAlive = parser_->get().keep_alive();
    // Counted before posting, or a quick worker could take the count below zero.
    ++shared_.queued;
    asio::post(shared_.workers, [self = shared_from_this(), request = std::move(request), keepAlive,
                                 work = asio::make_work_guard(stream_.get_executor())]() mutable {
        --self->shared_.queued;
        ++self->shared_.busy;
        ApiResponse answer = self->shared_.service.handle(request);
        --self->shared_.busy;
        // stream_, response_ and phase_ belong to the strand, so the worker only hands over the
        // finished answer.
        asio::post(work.get_executor(), [self, answer = std::move(answer), keepAlive]() mutable {
            self->send(answer.status, std::move(answer.headers), std::move(answer.body), keepAlive);
        });
    });
}

void HttpConnection::takeRequestId(const HeaderList& headers) {
    const auto given = findHeader(headers, "X-Request-Id");
    // The id is repeated in the log line and the answer's header, so a client's own value is taken
    // only if it passes the check.
    requestId_ = given && isSaneRequestId(*given) ? *given : makeRequestId();
}

bool HttpConnection::answerMetrics(const ApiRequest& request) {
    const auto& options = shared_.options;
    if (!options.metrics || target_ != "/metrics" || (method_ != "GET" && method_ != "HEAD")) return false;
    route_ = "GET /metrics";
    const bool loopback = peer_ == "::1" || peer_.rfind("127.", 0) == 0;
    // Judged by the connection's peer, not by client_, which comes from headers. A forwarding
    // header means that a proxy on this machine passed the request on; that gets the same 404 as a
    // remote peer.
    if (!loopback || request.header("X-Forwarded-For") || request.header("Forwarded")) {
        const nlohmann::json body{{"error", "not_found"}, {"message", "no such path"}};
        send(404, {}, body.dump(), parser_->get().keep_alive());
        return true;
    }
    const PoolUse workers{options.threads, shared_.busy, shared_.queued};
    const std::optional<PoolUse> database = options.databaseUse ? options.databaseUse() : std::nullopt;
    send(200, {{"Content-Type", "text/plain; version=0.0.4; charset=utf-8"}},
         options.metrics->render(workers, shared_.connections, database), parser_->get().keep_alive());
    return true;
}

// Works on whatever headers were parsed, as the request may be incomplete. The CORS headers let a
// web page of an allowed origin read the error. The connection is not kept, because the start of a
// next request in the stream is uncertain.
void HttpConnection::refuse(const Refusal& refusal) {
    ApiRequest request;
    request.headers = headerList(parser_->get());
    takeRequestId(request.headers);
    request.peer = peer_;
    client_ = clientAddress(request, shared_.options.trustedProxies);
    ApiResponse cors;
    shared_.service.addCorsHeaders(request, cors);
    const nlohmann::json body{{"error", refusal.code}, {"message", refusal.message}};
    send(refusal.status, std::move(cors.headers), body.dump(), false);
}

void HttpConnection::send(int status, HeaderList headers, std::string body, bool keepAlive) {
    // Nothing is sent or logged for a connection that was closed while its request was handled.
    if (phase_ == Phase::closed) return;
    phase_ = Phase::writing;
    keepAlive = keepAlive && !shared_.draining;
    response_ = {};
    response_.version(11);
    response_.result(static_cast<unsigned>(status));
    // set() replaces, so of a name given twice only the last value goes out.
    for (auto& [name, value] : headers) response_.set(name, value);
    if (!requestId_.empty()) response_.set("X-Request-Id", requestId_);
    const bool hasBody = status != 204 && status != 304 && status >= 200;
    if (hasBody && response_.find(http::field::content_type) == response_.end())
        response_.set(http::field::content_type, "application/json");
    response_.keep_alive(keepAlive);
    if (!hasBody) {
        response_.prepare_payload();
    } else if (method_ == "HEAD") {
        // HEAD announces the length that the body would have, but sends none of it.
        response_.content_length(body.size());
    } else {
        response_.body() = std::move(body);
        response_.prepare_payload();
    }
    stream_.expires_after(shared_.options.sendTimeout);
    // The write refers to response_ until it completes, which is why the answer is a member and
    // not a local.
    http::async_write(stream_, response_, [self = shared_from_this(), keepAlive](beast::error_code ec, size_t) {
        self->onSent(ec, keepAlive);
    });
}

void HttpConnection::onSent(const beast::error_code& error, bool keepAlive) {
    // Logged even if the write failed, and with the time spent writing included.
    logRequest(response_.result_int());
    served_ = true;
    if (error) return close();
    if (!keepAlive) return shutdown();
    waitForRequest();
}

// Ends the sending side and drops what the client still sends for a moment (see
// kLingerTime), then closes.
void HttpConnection::shutdown() {
    // With the phase already closed, drain() leaves the lingering connection alone.
    phase_ = Phase::closed;
    beast::error_code ec;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ec);
    if (ec) return close();
    buffer_.clear();
    stream_.expires_after(kLingerTime);
    linger(0);
}

// Reads again until the client closes, the byte cap is passed or the deadline set in shutdown()
// expires; that deadline is not renewed here.
void HttpConnection::linger(size_t discarded) {
    if (discarded > kLingerBytes) return close();
    auto space = std::make_shared<std::array<char, 4096>>();
    stream_.async_read_some(asio::buffer(*space),
                            [self = shared_from_this(), space, discarded](beast::error_code ec, size_t n) {
                                if (ec) return self->close();
                                self->linger(discarded + n);
                            });
}

void HttpConnection::logRequest(int status) {
    // The steady clock measures the duration, so a change of the system time cannot distort it;
    // 0.25 seconds are logged as 250 milliseconds.
    const double seconds = std::chrono::duration<double>(Clock::now() - requestStart_).count();
    if (shared_.options.metrics) shared_.options.metrics->countRequest(route_, status, seconds);
    if (!shared_.options.log) return;
    shared_.options.log(requestLogLine(std::chrono::system_clock::now(), method_.empty() ? "-" : method_,
                                       target_.empty() ? "-" : target_, status, seconds * 1000, client_, requestId_));
}

}  // namespace corvanta::scores
