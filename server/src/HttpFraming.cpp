/*
 * Decides which requests are refused before any handler sees them, and with what answer.
 * checkFraming judges a header that was parsed, while refusalFor translates a read error. Both
 * return nothing when there is no refusal to send, which after an error means closing without an
 * answer.
 */
#include "HttpFraming.h"

#include <algorithm>

#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

namespace corvanta::scores {

namespace http = boost::beast::http;

namespace {

constexpr Refusal kBadRequest{400, "bad_request", "the request cannot be read"};
constexpr Refusal kBadFraming{400, "bad_request", "the request's length is not given exactly once"};
constexpr Refusal kTooLarge{413, "too_large", "the body is too large"};
constexpr Refusal kHeadersTooLarge{431, "headers_too_large", "the request's headers are too large or too many"};
constexpr Refusal kTargetTooLong{414, "target_too_long", "the request's target is too long"};

// Refuses signs, spaces, an empty value and lists such as "5, 5".
bool allDigits(boost::beast::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<Refusal> checkFraming(const http::fields& headers, size_t targetLength, size_t maxHeaders,
                                    size_t maxTarget) {
    if (targetLength > maxTarget) return kTargetTooLong;
    size_t count = 0, lengths = 0, codings = 0;
    for (const auto& field : headers) {
        ++count;
        if (field.name() == http::field::content_length) {
            ++lengths;
            if (!allDigits(field.value())) return kBadFraming;
        } else if (field.name() == http::field::transfer_encoding) {
            ++codings;
            // Only a lone "chunked" passes, in any case; "gzip, chunked" is refused.
            if (!boost::beast::iequals(field.value(), "chunked")) return kBadFraming;
        }
    }
    // Tested after the loop, so a malformed length is reported before too many headers.
    if (count > maxHeaders) return kHeadersTooLarge;
    // Even two equal lengths are refused, as is a length beside chunked coding: a proxy in front
    // might otherwise see the body end elsewhere.
    if (lengths > 1 || codings > 1 || (lengths && codings)) return kBadFraming;
    return std::nullopt;
}

std::optional<Refusal> refusalFor(const boost::beast::error_code& error, bool inBody) {
    // In these cases the client has left, the deadline passed or the operation was cancelled.
    if (error == http::error::end_of_stream || error == http::error::partial_message ||
        error == boost::beast::error::timeout || error == boost::asio::error::operation_aborted ||
        error == boost::asio::error::eof || error == boost::asio::error::connection_reset ||
        error == boost::asio::error::broken_pipe)
        return std::nullopt;
    if (error == http::error::body_limit) return kTooLarge;
    if (error == http::error::header_limit) return kHeadersTooLarge;
    // While reading the header, a full buffer means that the header does not fit.
    if (error == http::error::buffer_overflow) return inBody ? kBadRequest : kHeadersTooLarge;
    if (error == http::error::bad_content_length || error == http::error::bad_transfer_encoding) return kBadFraming;
    return kBadRequest;
}

}  // namespace corvanta::scores
