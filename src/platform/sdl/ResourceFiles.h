#pragma once
// The packaged resources of the desktop game, read by relative name.
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/FileAccess.h"

namespace corvanta::sdl {

class ResourceFiles : public engine::FileAccess {
public:
    // Reads from the given directory (which need not exist).
    explicit ResourceFiles(std::string directory);

    // The directory the game uses: $CORVANTA_RESOURCES when set, else <exe dir>/resources,
    // else <exe dir>/../share/corvanta/resources; the first candidate that exists (empty
    // when none does).
    static std::string locate();
    // Every candidate, in the order locate() tries them.
    static std::vector<std::string> candidates();

    std::optional<std::string> readFile(const std::string& name) override;
    bool exists(const std::string& name) override;
    // The canonical absolute path of a packaged file (symbolic links resolved), or empty.
    std::string absolutePath(const std::string& name) override;

    const std::string& directory() const { return directory_; }
    // Whether a name is acceptable: relative, not empty, and no ".." component.
    static bool isSafeName(const std::string& name);

private:
    std::optional<std::string> resolve(const std::string& name);
    std::string directory_;
};

}  // namespace corvanta::sdl
