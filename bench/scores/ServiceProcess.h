#pragma once
// The score service as a child process of the load run: started with its output in a log
// file, killed or stopped, started again on the same data and port.
#include <string>
#include <sys/types.h>
#include <vector>

namespace loadrun {

class ServiceProcess {
public:
    ServiceProcess(std::string program, std::vector<std::string> args, std::string logPath);
    ~ServiceProcess();  // stops it if it still runs

    // Starts the program and waits (at most `timeoutSeconds`) for its line
    // "corvanta-scores: listening on ..."; throws std::runtime_error when it exits or does
    // not say it in time.
    void start(int timeoutSeconds = 30);
    void kill9();     // SIGKILL, and waits for it to end
    int stop();       // SIGTERM, waits up to 20 s (then SIGKILL); returns the exit status
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

private:
    int wait(int timeoutSeconds);

    std::string program_;
    std::vector<std::string> args_;
    std::string logPath_;
    pid_t pid_ = -1;
};

// A TCP port on 127.0.0.1 that nothing listens on now.
int freePort();

}  // namespace loadrun
