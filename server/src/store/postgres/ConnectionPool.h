#pragma once
// Connections to one PostgreSQL database, shared by the threads of the service: up to a
// fixed number, opened on first need.
//
// - A caller waits for a free connection at most `waitTimeout`, then gets PoolTimeout.
// - An idle connection is checked before it is handed out: one that the server has closed
//   or written to (a restart, a terminated session) is dropped and another one is taken or
//   opened, so that a restart of the server costs no run of failed calls.
// - A lease held longer than its call limit has its socket shut down by a watchdog
//   thread: the call blocked in libpq fails at once with broken_connection (a frozen
//   server never answers, and libpq itself has no timeout for a query). Such a connection
//   is never handed out again.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <pqxx/connection>

namespace corvanta::scores::postgres {

using Clock = std::chrono::steady_clock;

struct PoolSettings {
    std::string url;  // libpq's connection string, its connect_timeout included
    int size = 8;
    std::chrono::milliseconds waitTimeout{2000};  // for a free connection
    std::chrono::milliseconds callTimeout{0};     // a lease's default limit; 0 for none
};

// No connection became free within the wait timeout.
struct PoolTimeout : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ConnectionPool {
public:
    // `prepare` runs on every new connection (its settings and prepared statements), within
    // the lease's call limit.
    ConnectionPool(PoolSettings settings, std::function<void(pqxx::connection&)> prepare);
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    struct Active {
        int socket = -1;
        Clock::time_point deadline = Clock::time_point::max();
        bool cut = false;  // the watchdog shut its socket down
    };

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<pqxx::connection> connection, std::list<Active>::iterator active);
        Lease(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
        pqxx::connection& operator*() { return *connection_; }
        pqxx::connection* operator->() { return connection_.get(); }
        // The connection broke: it is closed when the lease ends, never handed out again.
        void discard() { broken_ = true; }
        // Whether the call outlived its limit and the watchdog cut the connection.
        bool cutOff() const;

    private:
        ConnectionPool* pool_;
        std::unique_ptr<pqxx::connection> connection_;
        std::list<Active>::iterator active_;
        bool broken_ = false;
    };

    // A connection of its own for the caller until the lease ends, for at most
    // `callLimit` (0: no limit). Throws PoolTimeout, or pqxx's exceptions when it cannot
    // connect.
    Lease acquire() { return acquire(settings_.callTimeout); }
    Lease acquire(std::chrono::milliseconds callLimit);

    int size() const { return settings_.size; }
    // Connections leased now.
    int leased() const {
        std::lock_guard lock(mutex_);
        return open_ - static_cast<int>(idle_.size());
    }

private:
    std::list<Active>::iterator watch(int socket, std::chrono::milliseconds callLimit);
    void giveBack(std::unique_ptr<pqxx::connection> connection, std::list<Active>::iterator active, bool broken);
    void watchdog();

    const PoolSettings settings_;
    const std::function<void(pqxx::connection&)> prepare_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::condition_variable watchdogWake_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    std::list<Active> active_;  // leases out now
    Clock::time_point watchdogWakesAt_ = Clock::time_point::max();
    int open_ = 0;  // leased and idle together, and those being opened
    bool stopping_ = false;
    std::thread watchdog_;
};

}  // namespace corvanta::scores::postgres
