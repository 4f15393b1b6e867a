#include "store/postgres/CounterBatches.h"

namespace corvanta::scores::postgres {

long long CounterBatches::addOne(const std::string& key, const std::function<long long(long long n)>& addInDatabase) {
    std::unique_lock lock(mutex_);
    std::unique_ptr<Counter>& slot = counters_[key];
    if (!slot) slot = std::make_unique<Counter>();
    Counter& c = *slot;
    ++c.users;
    const long long batch = c.openBatch;
    const long long place = ++c.openCallers;  // 1-based within the batch

    long long value = 0;
    std::exception_ptr error;
    for (;;) {
        const auto it = c.finished.find(batch);
        if (it != c.finished.end()) {
            Outcome& o = it->second;
            error = o.error;
            value = o.total - o.added + place;
            if (--o.readers == 0) c.finished.erase(it);
            break;
        }
        if (!c.running) {
            // Lead the open batch: it is this caller's own, as every batch started before
            // it has finished (a leader records its outcome before it lets go).
            c.running = true;
            const long long leading = c.openBatch;
            const long long n = c.openCallers;
            ++c.openBatch;
            c.openCallers = 0;
            lock.unlock();
            Outcome o;
            o.added = n;
            o.readers = n;
            try {
                o.total = addInDatabase(n);
            } catch (...) {
                o.error = std::current_exception();
            }
            lock.lock();
            c.finished[leading] = o;
            c.running = false;
            c.done.notify_all();
            continue;
        }
        c.done.wait(lock);
    }
    if (--c.users == 0) counters_.erase(key);
    if (error) std::rethrow_exception(error);
    return value;
}

}  // namespace corvanta::scores::postgres
