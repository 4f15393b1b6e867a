#pragma once
// Reading and amending a postgresql:// URL before libpq gets it.
#include <string>

namespace corvanta::scores {

// Whether the URL holds a password (user:password@host, or a password= parameter). A
// command line is visible to every user of the machine in `ps`, so the program refuses
// such a URL and takes the password from PGPASSWORD or a passfile instead.
bool urlCarriesPassword(const std::string& url);

// The URL with `key=value` added to its parameters, unless it names `key` already.
std::string withUrlParameter(const std::string& url, const std::string& key, const std::string& value);

}  // namespace corvanta::scores
