#pragma once
// The desktop's way to the score service: libcurl on one worker thread. send() queues the
// request and returns; the worker sends the queue in order over one kept-alive connection;
// poll() runs the callbacks of the answers that have come in, on the caller's thread.
//
// Destroying the transport abandons the request in flight and every queued one: it returns
// at once and runs none of their callbacks.
#include <memory>
#include <string>

#include "platform/network_kit/HttpTransport.h"

namespace corvanta::curl {

class CurlTransport final : public network_kit::HttpTransport {
public:
    struct Limits {
        int connectTimeoutMs = 4000;            // at most; never more than the request's own timeout
        std::size_t maxAnswerBytes = 1 << 20;   // a longer answer is dropped (status 0)
    };

    // `baseUrl`: the service's address, "http://127.0.0.1:8787" or
    // "https://scores.example.org/api"; request paths are appended to it.
    explicit CurlTransport(std::string baseUrl);
    CurlTransport(std::string baseUrl, Limits limits);
    ~CurlTransport() override;

    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void send(network_kit::HttpRequest request, Done done) override;
    void poll() override;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace corvanta::curl
