#include "platform/web/PackedFiles.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/platform/Platform.h"

namespace corvanta::web {
namespace {

bool readU32(std::string_view bytes, size_t& at, uint32_t& out) {
    if (bytes.size() - at < 4) return false;
    out = 0;
    for (int i = 3; i >= 0; --i) out = (out << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    at += 4;
    return true;
}

}  // namespace

bool PackedFiles::isSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.find('\0') != std::string::npos || name.find(':') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool PackedFiles::addPack(std::string_view bytes) {
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        engine::log("files: a resource pack of %zu bytes is not one of ours", bytes.size());
        return false;
    }
    std::vector<std::pair<std::string, std::string_view>> found;
    size_t at = kMagic.size();
    while (at < bytes.size()) {
        uint32_t nameLength = 0, size = 0;
        if (!readU32(bytes, at, nameLength) || bytes.size() - at < nameLength) break;
        std::string name(bytes.substr(at, nameLength));
        at += nameLength;
        if (!readU32(bytes, at, size) || bytes.size() - at < size) break;
        if (!isSafeName(name)) {
            engine::log("files: a resource pack names \"%s\"; the pack is refused", name.c_str());
            return false;
        }
        found.emplace_back(std::move(name), bytes.substr(at, size));
        at += size;
    }
    if (at != bytes.size()) {
        engine::log("files: a resource pack is cut short after %zu files; the pack is refused", found.size());
        return false;
    }
    for (auto& [name, data] : found) files_[name] = std::string(data);
    return true;
}

void PackedFiles::add(const std::string& name, std::string bytes) {
    if (isSafeName(name)) files_[name] = std::move(bytes);
}

std::optional<std::string> PackedFiles::readFile(const std::string& name) {
    if (!isSafeName(name)) {
        engine::log("files: refused the resource name \"%s\" (absolute or leaves the resource directory)",
                    name.c_str());
        return std::nullopt;
    }
    auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

bool PackedFiles::exists(const std::string& name) { return isSafeName(name) && files_.count(name) > 0; }

std::string PackedFiles::absolutePath(const std::string& name) {
    const bool page = name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0 &&
                      name.find_first_of("/\\") == std::string::npos;
    return page && exists(name) ? "/" + name : std::string();
}

void PackedFiles::whenAllArrived(std::function<void()> then) {
    if (complete_) {
        then();
        return;
    }
    if (waiting_.empty()) engine::log("files: the next screen waits for the rest of the images");
    waiting_.push_back(std::move(then));
}

void PackedFiles::allArrived() {
    complete_ = true;
    std::vector<std::function<void()>> ready;
    ready.swap(waiting_);
    for (auto& then : ready) then();
}

}  // namespace corvanta::web
