#pragma once
// Read-only access to the packaged resources by relative name ("s1.dat", "piece-3.png").
#include <optional>
#include <string>

namespace engine {

class FileAccess {
public:
    virtual ~FileAccess() = default;
    // The whole file, or nothing when it is missing, unreadable, or the name is absolute
    // or climbs out of the resource directory with "..".
    virtual std::optional<std::string> readFile(const std::string& name) = 0;
    virtual bool exists(const std::string& name) = 0;
    // The absolute path of a packaged file on disk (for pages handed to the browser), or
    // empty when it is missing, refused as above, or not kept in a file at all.
    virtual std::string absolutePath(const std::string& /*name*/) { return {}; }
};

}  // namespace engine
