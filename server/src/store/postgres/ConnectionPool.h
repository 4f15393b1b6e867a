#pragma once
// Connections to one PostgreSQL database, shared by the threads of the service: up to a
// fixed number, opened on first need; a caller waits for a free one. A connection that
// broke is closed and a new one is opened in its place for the next caller.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pqxx/connection>

namespace corvanta::scores::postgres {

class ConnectionPool {
public:
    // `prepare` runs on every new connection (its prepared statements).
    ConnectionPool(std::string url, int size, std::function<void(pqxx::connection&)> prepare);

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<pqxx::connection> connection);
        Lease(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
        pqxx::connection& operator*() { return *connection_; }
        pqxx::connection* operator->() { return connection_.get(); }
        // The connection broke: it is closed when the lease ends, never handed out again.
        void discard() { broken_ = true; }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<pqxx::connection> connection_;
        bool broken_ = false;
    };

    // A connection of its own for the caller until the lease ends; opens one when none is
    // idle and fewer than `size` exist. Throws pqxx's exceptions when it cannot connect.
    Lease acquire();

    int size() const { return size_; }
    // Connections leased now.
    int leased() {
        std::lock_guard lock(mutex_);
        return open_ - static_cast<int>(idle_.size());
    }

private:
    void giveBack(std::unique_ptr<pqxx::connection> connection, bool broken);

    const std::string url_;
    const int size_;
    const std::function<void(pqxx::connection&)> prepare_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    int open_ = 0;  // leased and idle together, and those being opened
};

}  // namespace corvanta::scores::postgres
