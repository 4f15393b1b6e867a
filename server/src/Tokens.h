#pragma once
// Player tokens: random secrets handed out once; the store keeps only their SHA-256.
#include <string>

namespace corvanta::scores {

// 32 random bytes from OpenSSL as 64 lowercase hex digits. Throws std::runtime_error when
// the random generator fails.
std::string newToken();

// The SHA-256 of `text` as 64 lowercase hex digits.
std::string sha256Hex(const std::string& text);

// Whether `token` has the shape newToken gives (64 lowercase hex digits).
bool wellFormedToken(const std::string& token);

}  // namespace corvanta::scores
