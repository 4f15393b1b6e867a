#pragma once
// Read-only access to the packaged resources by relative name ("s1.dat", "piece-3.png").
#include <functional>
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
    // Runs `then` once every packaged file can be read: at once where they are all at hand;
    // a front end that fetches some of them while the game already runs (a browser) runs it
    // when the last one has come. A screen that needs more than the first screen's files
    // opens through here.
    virtual void whenAllArrived(std::function<void()> then) { then(); }
    // Whether whenAllArrived would run its callback at once.
    virtual bool hasEveryFile() const { return true; }
};

}  // namespace engine
