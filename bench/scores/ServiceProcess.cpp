/*
 * Runs one child process through fork and exec and learns from its log file when it is ready.
 * `pid_` is the whole state: positive while there is a child not yet reaped, -1 otherwise. Each
 * path that reaps the child resets it, which lets the same object be started again and keeps
 * signals from going to a process id the system has since reused.
 */
#include "ServiceProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace loadrun {
namespace {

constexpr const char* kListening = "corvanta-scores: listening on http://";

// How many times the log holds the listening line.
int listeningLines(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // rfind with position 0 tests only whether the line begins with the text.
        if (line.rfind(kListening, 0) == 0) ++n;
    }
    return n;
}

// The last lines of the log, for a message about a failed start.
std::string logTail(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
        if (lines.size() > 5) lines.erase(lines.begin());
    }
    std::string tail;
    for (const std::string& l : lines) tail += "\n  " + l;
    return tail;
}

}  // namespace

ServiceProcess::ServiceProcess(std::string program, std::vector<std::string> args, std::string logPath)
    : program_(std::move(program)), args_(std::move(args)), logPath_(std::move(logPath)) {}

ServiceProcess::~ServiceProcess() {
    if (running()) stop();
}

void ServiceProcess::start(int timeoutSeconds) {
    // The log is appended to across starts, so older listening lines remain in it. After one
    // earlier start `before` is 1, and only a second line means that this child is ready.
    const int before = listeningLines(logPath_);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int log = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
            close(log);
        }
        std::vector<char*> argv;
        argv.push_back(program_.data());
        for (std::string& a : args_) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program_.c_str(), argv.data());
        // Reached only when execv fails. _exit leaves without running the parent's exit handlers
        // or flushing its copied buffers; the parent then finds the child ended and throws.
        _exit(127);
    }
    pid_ = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (listeningLines(logPath_) > before) return;
        int status = 0;
        // WNOHANG makes this a poll: it returns 0 while the child runs, and its process id once it
        // has ended and been reaped.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("the service exited at start:" + logTail(logPath_));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill9();
    throw std::runtime_error("the service did not start listening in time:" + logTail(logPath_));
}

// Returns the status as waitpid fills it in, not the bare exit code: an exit with code 1 arrives
// as 256. On timeout it returns -1 and leaves `pid_` set, so that stop() can still kill the child.
int ServiceProcess::wait(int timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

void ServiceProcess::kill9() {
    if (!running()) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // Blocks until the child is reaped, so that no zombie remains and the process is gone before a
    // new start.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

int ServiceProcess::stop() {
    if (!running()) return -1;
    ::kill(pid_, SIGTERM);
    const int status = wait(20);
    if (status != -1) return status;
    kill9();
    return -1;
}

int freePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then writes the chosen port into `addr`, in
    // network byte order.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(s);
        throw std::runtime_error("cannot find a free port");
    }
    close(s);
    return ntohs(addr.sin_port);
}

}  // namespace loadrun
