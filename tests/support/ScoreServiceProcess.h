#pragma once
// The score service (corvanta-scores) as a child process of a test or a benchmark: started
// on 127.0.0.1 with its output appended to a log file, its port read from the line it
// prints once it listens; stopped with SIGTERM (SIGKILL when it does not go in time) or
// killed outright, and started again on the same data and port. It dies with the thread
// that started it, so that a crashed test leaves no service behind.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace scorestest {

class ScoreServiceProcess {
public:
    // `options`: the program's options other than --listen and --port (which start() sets),
    // e.g. {"--data", folder}. Every start appends the program's output to `logPath`.
    ScoreServiceProcess(std::string program, std::vector<std::string> options, std::filesystem::path logPath);
    ~ScoreServiceProcess();  // stops it if it still runs
    ScoreServiceProcess(const ScoreServiceProcess&) = delete;
    ScoreServiceProcess& operator=(const ScoreServiceProcess&) = delete;

    // Starts the service on `port` (0: a free one the service picks) and waits, at most
    // `timeout`, for its listening line. False, with the reason and the log's last lines in
    // error(), when it exits first or says nothing in time (it is then killed).
    bool start(int port = 0, std::chrono::seconds timeout = std::chrono::seconds(10));
    // SIGKILL, and waits for it to end.
    void kill9();
    // SIGTERM, then waits up to `grace` (then SIGKILL). The wait status (0: it exited with
    // 0), or -1 when it had to be killed or was not running.
    int stop(std::chrono::seconds grace = std::chrono::seconds(20));

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The port and address of the last start that reached the listening line.
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& error() const { return error_; }
    // What the service has written since its last start.
    std::string log() const;

private:
    bool fail(std::string why);
    // The port in the listening line of `text`, or 0 while there is none.
    static int listeningPort(const std::string& text);

    std::string program_;
    std::vector<std::string> options_;
    std::filesystem::path logPath_;
    off_t logStart_ = 0;  // where the last start's output begins in the log
    pid_t pid_ = -1;
    int port_ = 0;
    std::string error_;
};

}  // namespace scorestest
