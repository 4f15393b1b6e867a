#pragma once
// The packaged resources of the browser game, held in memory by name. They arrive as
// packs (see tools/web/pack.mjs): "CVPK1\n", then for every file a little-endian u32
// name length, the name, a u32 size and the bytes.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/FileAccess.h"

namespace corvanta::web {

class PackedFiles : public engine::FileAccess {
public:
    static constexpr std::string_view kMagic = "CVPK1\n";

    // Adds every file of a pack; false (and nothing added) when the bytes are not a
    // whole pack or a name in it is refused.
    bool addPack(std::string_view bytes);
    void add(const std::string& name, std::string bytes);

    std::optional<std::string> readFile(const std::string& name) override;
    bool exists(const std::string& name) override;
    // The packaged pages (".html") are also files of the site, beside the game: their
    // path is "/<name>", which the web services open as the site's page.
    std::string absolutePath(const std::string& name) override;

    // Until allArrived(), whenAllArrived() keeps its callbacks: a pack is still coming.
    void expectMore() { complete_ = false; }
    // Every pack is here (or given up on): the kept callbacks run, in order.
    void allArrived();
    void whenAllArrived(std::function<void()> then) override;
    bool hasEveryFile() const override { return complete_; }

    size_t count() const { return files_.size(); }
    // Whether a name is acceptable: relative, not empty, and no ".." component.
    static bool isSafeName(const std::string& name);

private:
    std::map<std::string, std::string, std::less<>> files_;
    bool complete_ = true;
    std::vector<std::function<void()>> waiting_;
};

}  // namespace corvanta::web
