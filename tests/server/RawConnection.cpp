/*
 * Opens a TCP connection to the loopback address, writes raw bytes to it and gathers what comes
 * back as text. The two bounded readers each fix one deadline and then loop over readSome, which
 * waits for the time still left and appends what a single recv returns. They clear closed_ on
 * entry and readSome sets it, so it describes the latest of these reads. Answers are told apart
 * only by the blank line after the headers and by Content-Length.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace scorestest {

using Clock = std::chrono::steady_clock;

RawConnection::RawConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int on = 1;
    // Without Nagle's delay small writes go out at once, so a trickle reaches the service as
    // separate bytes instead of being gathered into larger segments.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would end the whole test program. A partial write is normal, and the loop goes
        // on with the rest.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool RawConnection::readSome(std::string& into, Clock::time_point deadline) {
    // The cast drops fractions, so less than one millisecond left already counts as a timeout.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buffer[16384];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    // Zero is an orderly close and a negative value an error such as a reset; both count as
    // closed. A timeout returns earlier and leaves closed_ as it was.
    if (n <= 0) {
        closed_ = true;
        return false;
    }
    into.append(buffer, static_cast<size_t>(n));
    return true;
}

std::string RawConnection::readUntilClosed(std::chrono::milliseconds limit) {
    std::string text;
    closed_ = false;
    const auto deadline = Clock::now() + limit;
    while (readSome(text, deadline)) {
    }
    return text;
}

namespace {

// Whether `text` starts with `count` whole answers.
bool holdsAnswers(const std::string& text, int count) {
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        const size_t end = text.find("\r\n\r\n", at);
        if (end == std::string::npos) return false;
        size_t length = 0;
        const std::string head = text.substr(at, end - at);
        if (const size_t cl = head.find("Content-Length: "); cl != std::string::npos)
            length = std::strtoul(head.c_str() + cl + 16, nullptr, 10);
        // With the blank line at 80 and a Content-Length of 15, the next answer starts at 80 + 4 +
        // 15 = 99; a text shorter than that still lacks part of the body. Without the header the
        // body counts as empty.
        at = end + 4 + length;
        if (at > text.size()) return false;
    }
    return true;
}

}  // namespace

std::string RawConnection::readAnswers(int count, std::chrono::milliseconds limit) {
    std::string text;
    closed_ = false;
    const auto deadline = Clock::now() + limit;
    while (!holdsAnswers(text, count) && readSome(text, deadline)) {
    }
    return text;
}

bool RawConnection::trickleUntilClosed(std::string_view bytes, std::chrono::milliseconds every) {
    for (char c : bytes) {
        pollfd p{fd_, POLLIN, 0};
        // A zero timeout only looks, so the pace stays that of `every`. Bytes that have arrived
        // are thrown away; an end or error from recv means the service closed first.
        if (::poll(&p, 1, 0) > 0) {
            char buffer[4096];
            if (::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) return true;
        }
        if (!send(std::string_view(&c, 1))) return true;
        std::this_thread::sleep_for(every);
    }
    return false;
}

int firstStatus(const std::string& text) {
    // The prefix takes 9 characters and the status 3, so anything under 12 cannot hold a whole
    // status.
    if (text.rfind("HTTP/1.1 ", 0) != 0 || text.size() < 12) return 0;
    return std::atoi(text.substr(9, 3).c_str());
}

int answerCount(const std::string& text) {
    int count = 0;
    for (size_t at = text.find("HTTP/1.1 "); at != std::string::npos; at = text.find("HTTP/1.1 ", at + 1)) ++count;
    return count;
}

}  // namespace scorestest
