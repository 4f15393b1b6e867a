#include "store/postgres/ConnectionPool.h"

#include <poll.h>
#include <sys/socket.h>

#include <utility>

namespace corvanta::scores::postgres {
namespace {

// An idle connection is usable while libpq thinks it open and nothing has arrived on its
// socket: the service never LISTENs, so anything readable there is the server's notice
// that it ends the session, or the end of the stream. One poll, no round trip.
bool stillUsable(pqxx::connection& connection) {
    if (!connection.is_open()) return false;
    pollfd p{connection.sock(), POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, 0) == 0;
}

PoolSettings atLeastOne(PoolSettings settings) {
    if (settings.size < 1) settings.size = 1;
    return settings;
}

}  // namespace

ConnectionPool::ConnectionPool(PoolSettings settings, std::function<void(pqxx::connection&)> prepare)
    : settings_(atLeastOne(std::move(settings))), prepare_(std::move(prepare)) {
    watchdog_ = std::thread([this] { watchdog(); });
}

ConnectionPool::~ConnectionPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    watchdogWake_.notify_all();
    watchdog_.join();
}

ConnectionPool::Lease::Lease(ConnectionPool& pool, std::unique_ptr<pqxx::connection> connection,
                             std::list<Active>::iterator active)
    : pool_(&pool), connection_(std::move(connection)), active_(active) {}

ConnectionPool::Lease::Lease(Lease&& other) noexcept
    : pool_(other.pool_), connection_(std::move(other.connection_)), active_(other.active_), broken_(other.broken_) {}

ConnectionPool::Lease::~Lease() {
    if (connection_) pool_->giveBack(std::move(connection_), active_, broken_);
}

bool ConnectionPool::Lease::cutOff() const {
    std::lock_guard lock(pool_->mutex_);
    return active_->cut;
}

ConnectionPool::Lease ConnectionPool::acquire(std::chrono::milliseconds callLimit) {
    const Clock::time_point waitUntil = Clock::now() + settings_.waitTimeout;
    std::vector<std::unique_ptr<pqxx::connection>> dropped;  // closed outside the lock
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            while (!idle_.empty()) {
                auto connection = std::move(idle_.back());
                idle_.pop_back();
                if (stillUsable(*connection)) {
                    const auto active = watch(connection->sock(), callLimit);
                    lock.unlock();
                    dropped.clear();
                    return Lease(*this, std::move(connection), active);
                }
                --open_;
                dropped.push_back(std::move(connection));
            }
            if (open_ < settings_.size) break;
            if (!freed_.wait_until(lock, waitUntil, [&] { return !idle_.empty() || open_ < settings_.size; }))
                throw PoolTimeout("no database connection was free within " +
                                  std::to_string(settings_.waitTimeout.count()) + " ms");
        }
        ++open_;  // this caller opens the next one, outside the lock
    }
    dropped.clear();
    std::unique_ptr<pqxx::connection> connection;
    try {
        connection = std::make_unique<pqxx::connection>(settings_.url);
    } catch (...) {
        std::lock_guard lock(mutex_);
        --open_;
        freed_.notify_one();
        throw;
    }
    std::list<Active>::iterator active;
    {
        std::lock_guard lock(mutex_);
        active = watch(connection->sock(), callLimit);
    }
    Lease lease(*this, std::move(connection), active);
    try {
        prepare_(*lease);
    } catch (...) {
        lease.discard();
        throw;
    }
    return lease;
}

// Under the lock: the lease's socket is watched until the lease ends.
std::list<ConnectionPool::Active>::iterator ConnectionPool::watch(int socket, std::chrono::milliseconds callLimit) {
    Active a;
    a.socket = socket;
    if (callLimit.count() > 0) a.deadline = Clock::now() + callLimit;
    active_.push_back(a);
    // Deadlines come in order of leasing, mostly: the watchdog needs waking only when
    // this one is earlier than the moment it wakes anyway.
    if (a.deadline < watchdogWakesAt_) watchdogWake_.notify_one();
    return std::prev(active_.end());
}

void ConnectionPool::giveBack(std::unique_ptr<pqxx::connection> connection, std::list<Active>::iterator active,
                              bool broken) {
    std::unique_lock lock(mutex_);
    const bool usable = !broken && !active->cut && connection->is_open();
    // Unwatched before the connection can be closed, so that the watchdog never touches
    // a socket number that may already belong to something else.
    active_.erase(active);
    if (usable) {
        idle_.push_back(std::move(connection));
    } else {
        --open_;
    }
    freed_.notify_one();
    lock.unlock();
    connection.reset();  // a broken one is closed outside the lock; a new one replaces it
}

void ConnectionPool::watchdog() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const Clock::time_point now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        for (Active& a : active_) {
            if (a.cut) continue;
            if (a.deadline <= now) {
                // Wakes the call blocked on this socket; its connection is dropped when
                // the lease ends.
                ::shutdown(a.socket, SHUT_RDWR);
                a.cut = true;
            } else if (a.deadline < next) {
                next = a.deadline;
            }
        }
        watchdogWakesAt_ = next;
        if (next == Clock::time_point::max()) {
            watchdogWake_.wait(lock);
        } else {
            watchdogWake_.wait_until(lock, next);
        }
    }
}

}  // namespace corvanta::scores::postgres
