/*
 * Finds the resource directory and reads files from it by relative name. locate picks the first
 * existing directory from candidates; readFile, exists and absolutePath all go through resolve,
 * which checks the name before it is joined to the directory. Failures come back as empty results.
 */
#include "platform/sdl/ResourceFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/platform/Platform.h"

namespace fs = std::filesystem;

namespace corvanta::sdl {

ResourceFiles::ResourceFiles(std::string directory) : directory_(std::move(directory)) {}

std::vector<std::string> ResourceFiles::candidates() {
    std::vector<std::string> dirs;
    const char* env = std::getenv("CORVANTA_RESOURCES");
    if (env && *env) dirs.emplace_back(env);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the environment variable is the only possible candidate.
    if (!ec) {
        fs::path dir = exe.parent_path();
        dirs.push_back((dir / "resources").string());
        dirs.push_back((dir.parent_path() / "share" / "corvanta" / "resources").string());
    }
    return dirs;
}

std::string ResourceFiles::locate() {
    std::error_code ec;
    for (const std::string& dir : candidates()) {
        if (fs::is_directory(dir, ec)) return dir;
    }
    return {};
}

bool ResourceFiles::isSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    // An embedded NUL would cut the path short at the system call, so the file opened would differ
    // from the name checked.
    if (name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // Each component between slashes or backslashes is compared whole: "a/../b" is refused, while
    // "a..b" and "..." pass. Setting start to one past the size ends the loop after the last
    // component.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> ResourceFiles::resolve(const std::string& name) {
    if (!isSafeName(name)) {
        engine::log("files: refused the resource name \"%s\" (absolute or leaves the resource directory)",
                    name.c_str());
        return std::nullopt;
    }
    // Without a directory the join would give a path relative to the working directory.
    if (directory_.empty()) return std::nullopt;
    return (fs::path(directory_) / name).string();
}

std::optional<std::string> ResourceFiles::readFile(const std::string& name) {
    auto path = resolve(name);
    if (!path) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*path, ec)) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

bool ResourceFiles::exists(const std::string& name) {
    auto path = resolve(name);
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

std::string ResourceFiles::absolutePath(const std::string& name) {
    auto path = resolve(name);
    std::error_code ec;
    if (!path || !fs::is_regular_file(*path, ec)) return {};
    // canonical follows symbolic links, so the result may lie outside directory_ when a packaged
    // file is a link.
    fs::path full = fs::canonical(*path, ec);
    return ec ? std::string() : full.string();
}

}  // namespace corvanta::sdl
