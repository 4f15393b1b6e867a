#pragma once
// The strict reading of a request's framing (RFC 9112) beside Boost.Beast's parser, and the
// answer to each way a request can be refused before it reaches the handlers.
#include <optional>
#include <string>
#include <boost/beast/core/error.hpp>

#include <boost/beast/http/fields.hpp>

namespace corvanta::scores {

// A request the HTTP layer answers itself, and the connection closes after it.
struct Refusal {
    int status;
    const char* code;     // the "error" of the JSON body
    const char* message;  // its "message"
};

// What Beast accepts and a strict reading does not: more than one Content-Length (even
// equal ones, or a list), a Content-Length that is not only digits, a Transfer-Encoding
// other than exactly "chunked", more than `maxHeaders` headers, a target over `maxTarget`.
std::optional<Refusal> checkFraming(const boost::beast::http::fields& headers, size_t targetLength,
                                    size_t maxHeaders, size_t maxTarget);

// The refusal for an error from reading a request (nullopt for a connection that ended
// or timed out: nothing is answered then). `inBody`: the headers were read whole.
std::optional<Refusal> refusalFor(const boost::beast::error_code& error, bool inBody);

}  // namespace corvanta::scores
