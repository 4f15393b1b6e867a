#pragma once
// CPU time of processes, read from /proc, for the load run's account of where the
// machine's time went.
#include <map>
#include <string>
#include <sys/types.h>

namespace loadrun {

// User and system time of a process so far, in seconds; 0 when it is gone.
double cpuSeconds(pid_t pid);

// The CPU seconds of `parent` and of each of its children, by process id.
std::map<pid_t, double> familyCpu(pid_t parent);

// The time the family used between two readings: processes that started in between count
// whole, those that ended in between are lost.
double cpuBetween(const std::map<pid_t, double>& before, const std::map<pid_t, double>& after);

// The process id of the PostgreSQL server that `url` reaches (it must run on this machine
// and its data folder be readable), or -1.
pid_t postmasterOf(const std::string& url);

// CPU time used by the whole machine since boot, in seconds of one core.
struct MachineTime {
    double busy = 0;
    double total = 0;
};
MachineTime machineTime();

}  // namespace loadrun
