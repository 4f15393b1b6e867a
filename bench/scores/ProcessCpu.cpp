/*
 * Turns kernel tick counters from /proc into seconds. One parser of /proc/PID/stat serves both the
 * single-process and the family reading, and a process it cannot read counts as 0 or is left out.
 * The counters only grow, so a caller takes a reading before and after its run and subtracts the
 * two.
 */
#include "ProcessCpu.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include <pqxx/pqxx>

namespace loadrun {
namespace {

// The fields of /proc/PID/stat after the command name (which is in parentheses and may
// hold spaces): field 4 (the parent) comes first.
bool statFields(pid_t pid, pid_t& parent, double& ticks) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return false;
    // Skips the parenthesis and the space, so the first word read is field 3, the state letter;
    // hence the loop numbers from 3. Searching for the last ')' keeps a name such as "a) b" from
    // shifting the fields.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    ticks = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 4) parent = static_cast<pid_t>(std::stol(field));
        // Fields 14 and 15 are user and system time in clock ticks.
        if (i == 14 || i == 15) ticks += std::stod(field);
        if (i == 15) return true;
    }
    return false;
}

double tick() { return static_cast<double>(sysconf(_SC_CLK_TCK)); }

}  // namespace

double cpuSeconds(pid_t pid) {
    pid_t parent = 0;
    double ticks = 0;
    return statFields(pid, parent, ticks) ? ticks / tick() : 0;
}

std::map<pid_t, double> familyCpu(pid_t parent) {
    std::map<pid_t, double> cpu;
    std::error_code ec;
    // With `ec`, a /proc that cannot be opened gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        pid_t up = 0;
        double ticks = 0;
        if (statFields(pid, up, ticks) && (pid == parent || up == parent)) cpu[pid] = ticks / tick();
    }
    return cpu;
}

double cpuBetween(const std::map<pid_t, double>& before, const std::map<pid_t, double>& after) {
    double used = 0;
    for (const auto& [pid, seconds] : after) {
        const auto was = before.find(pid);
        // With before {10: 2.0, 11: 1.0} and after {10: 2.5, 12: 0.3} the sum is 0.5 + 0.3 = 0.8.
        used += seconds - (was == before.end() ? 0 : was->second);
    }
    return used;
}

pid_t postmasterOf(const std::string& url) {
    try {
        pqxx::connection c(url);
        pqxx::nontransaction t(c);
        const std::string dir = t.exec1("SELECT setting FROM pg_settings WHERE name = 'data_directory'")[0].as<std::string>();
        std::ifstream pidFile(dir + "/postmaster.pid");
        long pid = -1;
        pidFile >> pid;
        // A missing or unreadable file does not throw; it only leaves the stream failed, so that
        // is tested here.
        return pidFile ? static_cast<pid_t>(pid) : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

MachineTime machineTime() {
    std::ifstream in("/proc/stat");
    std::string cpu;
    in >> cpu;  // "cpu": all cores together
    double values[10] = {};
    for (double& v : values) in >> v;
    MachineTime t;
    for (double v : values) t.total += v;
    t.busy = t.total - values[3] - values[4];  // without idle and iowait
    t.total /= tick();
    t.busy /= tick();
    return t;
}

}  // namespace loadrun
