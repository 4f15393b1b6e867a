// A stand-in for libFuzzer's driver where there is no libFuzzer (GCC builds): runs a fuzz
// target over every file of the given files and folders, then over a fixed number of
// mutations of them (bit flips, byte changes, cuts, repeats and splices), drawn from a
// fixed seed, so that each run tries the same inputs.
//
//   fuzz_xxx_replay [--mutations N] [--seed S] PATH...
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The input being run, written out when the target aborts or crashes, so that it can be
// run again (fuzz_xxx_replay replay-crash-input) or under the real fuzzer.
const std::string* current = nullptr;

extern "C" void saveCurrentInput(int sig) {
    if (current) {
        const int fd = open("replay-crash-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ssize_t ignored = write(fd, current->data(), current->size());
            (void)ignored;
            close(fd);
        }
        static const char kMessage[] = "replay: the failing input is in replay-crash-input\n";
        ssize_t ignored = write(2, kMessage, sizeof kMessage - 1);
        (void)ignored;
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

void run(const std::string& input) {
    current = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    current = nullptr;
}

std::string mutate(const std::vector<std::string>& seeds, std::mt19937_64& rng) {
    auto pick = [&rng](size_t n) { return n == 0 ? size_t{0} : size_t(rng() % n); };
    std::string s = seeds.empty() ? std::string() : seeds[pick(seeds.size())];
    const int steps = 1 + int(rng() % 8);
    for (int i = 0; i < steps; ++i) {
        switch (rng() % 7) {
            case 0:  // flip a bit
                if (!s.empty()) s[pick(s.size())] ^= char(1 << (rng() % 8));
                break;
            case 1:  // a random byte
                if (!s.empty()) s[pick(s.size())] = char(rng());
                break;
            case 2:  // an interesting byte
                if (!s.empty()) {
                    static const char kBytes[] = {0, '-', '+', '|', ',', '9', '\n', char(0xff), char(0x80), 'A'};
                    s[pick(s.size())] = kBytes[rng() % sizeof kBytes];
                }
                break;
            case 3:  // cut the end off
                s.resize(pick(s.size() + 1));
                break;
            case 4:  // cut a piece out
                if (!s.empty()) {
                    size_t at = pick(s.size());
                    s.erase(at, pick(s.size() - at + 1));
                }
                break;
            case 5:  // repeat a piece
                if (!s.empty() && s.size() < (1u << 20)) {
                    size_t at = pick(s.size());
                    s.insert(pick(s.size() + 1), s.substr(at, 1 + pick(64)));
                }
                break;
            case 6:  // splice in part of another seed
                if (!seeds.empty()) {
                    const std::string& other = seeds[pick(seeds.size())];
                    size_t at = pick(other.size() + 1);
                    s.insert(pick(s.size() + 1), other.substr(at, pick(other.size() - at + 1)));
                }
                break;
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) signal(sig, saveCurrentInput);
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    long mutations = 0;
    uint64_t seed = 1;
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mutations") == 0 && i + 1 < argc) {
            mutations = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            std::filesystem::path p(argv[i]);
            std::error_code ec;
            if (std::filesystem::is_directory(p, ec)) {
                std::vector<std::filesystem::path> files;
                for (const auto& e : std::filesystem::directory_iterator(p, ec))
                    if (e.is_regular_file()) files.push_back(e.path());
                std::sort(files.begin(), files.end());
                for (const auto& f : files) seeds.push_back(readFile(f));
            } else if (std::filesystem::is_regular_file(p, ec)) {
                seeds.push_back(readFile(p));
            } else {
                std::fprintf(stderr, "no such file or folder: %s\n", argv[i]);
                return 2;
            }
        }
    }
    run(std::string());
    for (const std::string& s : seeds) run(s);
    std::mt19937_64 rng(seed);
    for (long i = 0; i < mutations; ++i) run(mutate(seeds, rng));
    std::printf("replayed %zu seeds and %ld mutations (seed %llu)\n", seeds.size(), mutations,
                static_cast<unsigned long long>(seed));
    return 0;
}
