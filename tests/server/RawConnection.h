#pragma once
// A client connection to 127.0.0.1 that sends bytes exactly as given (broken framing, a
// trickle) and reads what comes back, every wait bounded.
#include <chrono>
#include <string>
#include <string_view>

namespace scorestest {

class RawConnection {
public:
    explicit RawConnection(int port);  // connected() says whether it worked
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    // False when the service has closed or reset the connection.
    bool send(std::string_view bytes);
    // Reads until the service closes the connection or `limit` has passed.
    std::string readUntilClosed(std::chrono::milliseconds limit);
    // Reads until `count` whole answers (headers and Content-Length body) are in, or the
    // connection closes, or `limit` has passed.
    std::string readAnswers(int count, std::chrono::milliseconds limit);
    // Whether the last read ended because the service closed the connection.
    bool closed() const { return closed_; }
    // Sends `bytes` one at a time, `every` apart, until all are sent or the service closes
    // the connection; true when it closed first.
    bool trickleUntilClosed(std::string_view bytes, std::chrono::milliseconds every);

private:
    // Waits for readable data up to `deadline`; appends it; false on timeout or close.
    bool readSome(std::string& into, std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    bool closed_ = false;
};

// The status of the first answer in `text`, or 0 when there is none.
int firstStatus(const std::string& text);
// How many answers `text` holds (status lines; the JSON bodies never hold one).
int answerCount(const std::string& text);

}  // namespace scorestest
