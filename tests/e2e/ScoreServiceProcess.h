#pragma once
// The real score service as a child process of the test: started on 127.0.0.1 with a data
// folder, its output in a log file there, its address read from the line it prints once it
// listens; stopped with SIGTERM (SIGKILL if it does not go within 10 s). It dies with the
// test process, so that a crashed test leaves no service behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class ScoreServiceProcess {
public:
    ScoreServiceProcess(std::string program, std::filesystem::path dataDir)
        : program_(std::move(program)), dataDir_(std::move(dataDir)) {}
    ~ScoreServiceProcess() { stop(); }
    ScoreServiceProcess(const ScoreServiceProcess&) = delete;
    ScoreServiceProcess& operator=(const ScoreServiceProcess&) = delete;

    // Starts the service on `port` (0: a free one) and waits, at most 10 s, for its
    // listening line. False (with the reason in error()) when it does not come.
    bool start(int port = 0) {
        stop();
        std::filesystem::create_directories(dataDir_);
        logPath_ = dataDir_ / ("service-" + std::to_string(++starts_) + ".log");
        std::vector<std::string> args = {program_, "--listen", "127.0.0.1", "--port", std::to_string(port),
                                         "--data", dataDir_.string()};
        // Everything the child needs is made before the fork: other threads of the test
        // may hold the allocator's lock at that moment.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string logFile = logPath_.string();
        pid_ = ::fork();
        if (pid_ < 0) return fail("fork failed");
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                ::dup2(fd, STDOUT_FILENO);
                ::dup2(fd, STDERR_FILENO);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        const std::string listening = "corvanta-scores: listening on http://127.0.0.1:";
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string text = log();
            if (size_t at = text.find(listening); at != std::string::npos) {
                const size_t digits = at + listening.size();
                const size_t end = text.find_first_not_of("0123456789", digits);
                if (end != std::string::npos && end > digits && text[end] == '\n') {
                    port_ = std::stoi(text.substr(digits, end - digits));
                    url_ = "http://127.0.0.1:" + std::to_string(port_);
                    return true;
                }
            }
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return fail("the service exited before listening:\n" + text);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        stop();
        return fail("no listening line within 10 s:\n" + log());
    }

    // SIGTERM, then waits; true when it exited with 0.
    bool stop() {
        if (pid_ <= 0) return true;
        ::kill(pid_, SIGTERM);
        int status = 0;
        bool exited = false;
        for (int i = 0; i < 1000 && !exited; ++i) {
            exited = ::waitpid(pid_, &status, WNOHANG) == pid_;
            if (!exited) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!exited) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    bool running() const { return pid_ > 0; }
    const std::string& url() const { return url_; }
    int port() const { return port_; }
    const std::string& error() const { return error_; }
    // What the service has written so far in this run.
    std::string log() const {
        std::ifstream in(logPath_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    std::string program_;
    std::filesystem::path dataDir_;
    std::filesystem::path logPath_;
    pid_t pid_ = -1;
    int starts_ = 0;
    int port_ = 0;
    std::string url_;
    std::string error_;
};

}  // namespace e2e
