/*
 * Builds the log text of one answered request and supplies or checks the id that ties a client's
 * report to that line. Text fields pass through one escaping step before they are joined with
 * spaces, so a field can't add a line or shift the columns. The id functions share nothing with
 * the formatter but a process-wide prefix and counter.
 */
#include "RequestLog.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <random>

namespace corvanta::scores {
namespace {

// Paths come from clients: anything but printable ASCII is escaped, and a long one is cut.
std::string printable(const std::string& s) {
    // The space is escaped too, because it separates the fields: "a b" becomes "a%20b". The cut
    // counts input bytes, so an escaped result can reach 600 characters before the dots.
    std::string out;
    for (char c : s.substr(0, 200)) {
        // Without the cast a byte such as 0xC3 could be negative and print sign-extended instead
        // of as %C3.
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

std::string requestLogLine(std::chrono::system_clock::time_point at, const std::string& method,
                           const std::string& path, int status, double milliseconds, const std::string& address,
                           const std::string& requestId) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(sinceEpoch / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char when[96];
    std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(sinceEpoch % 1000));
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.1fms", milliseconds);
    return std::string(when) + " " + printable(method) + " " + printable(path) + " " + std::to_string(status) + " " +
           ms + " " + printable(address) + " id=" + printable(requestId);
}

bool isSaneRequestId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == ':' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string makeRequestId() {
    // A random prefix for the process, then a count.
    static const unsigned prefix = std::random_device{}();
    // The atomic increment gives concurrent callers different numbers; the first id ends in -1.
    static std::atomic<unsigned long long> count{0};
    char id[40];
    std::snprintf(id, sizeof id, "%08x-%llx", prefix, ++count);
    return id;
}

}  // namespace corvanta::scores
