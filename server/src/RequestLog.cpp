#include "RequestLog.h"

#include <cstdio>

namespace corvanta::scores {
namespace {

// Paths come from clients: anything but printable ASCII is escaped, and a long one is cut.
std::string printable(const std::string& s) {
    std::string out;
    for (char c : s.substr(0, 200)) {
        const auto u = static_cast<unsigned char>(c);
        if (u > 0x20 && u < 0x7f) {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%%%02X", u);
            out += buf;
        }
    }
    if (s.size() > 200) out += "...";
    return out;
}

}  // namespace

std::string requestLogLine(const std::string& method, const std::string& path, int status, double milliseconds,
                           const std::string& address) {
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.1fms", milliseconds);
    return printable(method) + " " + printable(path) + " " + std::to_string(status) + " " + ms + " " +
           printable(address);
}

}  // namespace corvanta::scores
