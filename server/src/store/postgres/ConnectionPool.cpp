#include "store/postgres/ConnectionPool.h"

#include <utility>

namespace corvanta::scores::postgres {

ConnectionPool::ConnectionPool(std::string url, int size, std::function<void(pqxx::connection&)> prepare)
    : url_(std::move(url)), size_(size < 1 ? 1 : size), prepare_(std::move(prepare)) {}

ConnectionPool::Lease::Lease(ConnectionPool& pool, std::unique_ptr<pqxx::connection> connection)
    : pool_(&pool), connection_(std::move(connection)) {}

ConnectionPool::Lease::Lease(Lease&& other) noexcept
    : pool_(other.pool_), connection_(std::move(other.connection_)), broken_(other.broken_) {}

ConnectionPool::Lease::~Lease() {
    if (connection_) pool_->giveBack(std::move(connection_), broken_);
}

ConnectionPool::Lease ConnectionPool::acquire() {
    {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return !idle_.empty() || open_ < size_; });
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(connection));
        }
        ++open_;  // this caller opens the next one, outside the lock
    }
    try {
        auto connection = std::make_unique<pqxx::connection>(url_);
        prepare_(*connection);
        return Lease(*this, std::move(connection));
    } catch (...) {
        std::lock_guard lock(mutex_);
        --open_;
        freed_.notify_one();
        throw;
    }
}

void ConnectionPool::giveBack(std::unique_ptr<pqxx::connection> connection, bool broken) {
    const bool usable = !broken && connection->is_open();
    if (!usable) connection.reset();  // closed outside the lock; a new one replaces it
    std::lock_guard lock(mutex_);
    if (usable) {
        idle_.push_back(std::move(connection));
    } else {
        --open_;
    }
    freed_.notify_one();
}

}  // namespace corvanta::scores::postgres
