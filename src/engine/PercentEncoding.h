#pragma once
// A file path as the path part of a URI (file: addresses, SQLite's URI file names):
// every byte but the unreserved characters of RFC 3986 and '/' percent-encoded.
#include <string>

namespace engine {

std::string percentEncodedPath(const std::string& path);

}  // namespace engine
