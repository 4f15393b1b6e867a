/*
 * Runs one child process at a time and tracks it through pid_, which is positive exactly while a
 * child is waiting to be reaped. start() forks and execs the program, then polls the log file and
 * the child's state together until the listening line appears, the child exits or time runs out.
 * stop() and kill9() both reap the child and reset pid_. The log is the only channel back from the
 * child, and logStart_ marks where the current run begins in it, so an earlier run's listening
 * line is not mistaken for the new one.
 */
#include "ScoreServiceProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace scorestest {
namespace {

constexpr const char* kListening = "corvanta-scores: listening on http://127.0.0.1:";
constexpr size_t kTailLines = 20;

// The last lines of `text`, indented, for a message about a failed start.
std::string tail(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
        if (lines.size() > kTailLines) lines.erase(lines.begin());
    }
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out.empty() ? "\n  (nothing in the log)" : out;
}

// How a child ended, from its wait status.
std::string ending(int status) {
    // Exit code 127 is also what the forked child gives when execv cannot run the program.
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

}  // namespace

ScoreServiceProcess::ScoreServiceProcess(std::string program, std::vector<std::string> options,
                                         std::filesystem::path logPath)
    : program_(std::move(program)), options_(std::move(options)), logPath_(std::move(logPath)) {}

ScoreServiceProcess::~ScoreServiceProcess() { stop(); }

bool ScoreServiceProcess::start(int port, std::chrono::seconds timeout) {
    // A child left from an earlier start goes first, which can add stop()'s own grace period to
    // `timeout`.
    stop();
    error_.clear();
    // `port` is passed by value, so start(port()) still asks for the old port after this reset.
    port_ = 0;
    std::error_code ignored;
    if (logPath_.has_parent_path()) std::filesystem::create_directories(logPath_.parent_path(), ignored);

    // Everything the child needs is made before the fork: another thread of this process
    // may hold the allocator's lock at that moment, and the child has only the forking one.
    std::vector<std::string> args = {program_, "--listen", "127.0.0.1", "--port", std::to_string(port)};
    args.insert(args.end(), options_.begin(), options_.end());
    std::vector<char*> argv;
    // These pointers aim into the strings of `args`, which must not change or grow from here until
    // execv.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // O_APPEND keeps earlier runs' output. O_CLOEXEC drops this descriptor at execv, while the
    // dup2 copies on standard output and error stay open.
    const int log = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) return fail("cannot open the log " + logPath_.string() + ": " + std::strerror(errno));
    logStart_ = ::lseek(log, 0, SEEK_END);
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(log);
        return fail(std::string("fork failed: ") + std::strerror(errno));
    }
    if (pid == 0) {
        // Killed when the starting thread ends; and at once if it already has.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The order matters: a parent that ended before prctl sends no signal, so the check has to
        // come after it.
        if (::getppid() != parent) ::_exit(126);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(log);
    pid_ = pid;

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = this->log();
        if (const int heard = listeningPort(text); heard > 0) {
            port_ = heard;
            return true;
        }
        int status = 0;
        // With WNOHANG, waitpid gives 0 while the child runs and its pid once it is reaped. After
        // that the number may be reused, so pid_ is dropped at once. The log is read again for the
        // message because the child may have written more since `text` was taken.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return fail("the service ended before listening (" + ending(status) + "):" + tail(this->log()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Killed before the log is read, so the message holds everything the child wrote.
    kill9();
    return fail("the service did not say it listens within " + std::to_string(timeout.count()) +
                " s:" + tail(this->log()));
}

void ScoreServiceProcess::kill9() {
    if (!running()) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int ScoreServiceProcess::stop(std::chrono::seconds grace) {
    if (!running()) return -1;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // This is the raw wait status, not the exit code: on Linux, exit code 3 comes back as
            // 768 and death by SIGTERM as 15.
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill9();
    return -1;
}

std::string ScoreServiceProcess::log() const {
    std::ifstream in(logPath_, std::ios::binary);
    // Opened afresh on each call, so it sees what the child has written so far. A log that cannot
    // be opened reads as empty.
    in.seekg(logStart_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScoreServiceProcess::fail(std::string why) {
    error_ = std::move(why);
    return false;
}

int ScoreServiceProcess::listeningPort(const std::string& text) {
    const size_t at = text.find(kListening);
    if (at == std::string::npos) return 0;
    const size_t digits = at + std::strlen(kListening);
    const size_t end = text.find_first_not_of("0123456789", digits);
    // Only a whole line counts: the digits may still be on their way.
    if (end == std::string::npos || end == digits || text[end] != '\n' || end - digits > 5) return 0;
    // At most five digits get here, so stoi cannot overflow. "8080" and a newline give 8080; 70000
    // is refused and gives 0.
    const int port = std::stoi(text.substr(digits, end - digits));
    return port <= 65535 ? port : 0;
}

}  // namespace scorestest
