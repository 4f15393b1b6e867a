/*
 * Keeps running totals of the service's work and writes them out as Prometheus text. The counting
 * methods and render share one mutex, so a scrape shows the totals of a single moment, and
 * counting waits while the text is built. Nothing is reset between scrapes. The figures for pools
 * and open connections are not kept here: render's caller passes them in.
 */
#include "Metrics.h"

#include <cstdio>

namespace corvanta::scores {

void Metrics::countRequest(const std::string& route, int status, double seconds) {
    std::lock_guard lock(mutex_);
    // The first request of a pair creates its entry at zero. Entries are never removed, so the map
    // grows with the number of distinct routes and statuses.
    ++requests_[{route, status}];
    // Bounds are inclusive: 0.003 s passes 0.001 and 0.0025 and lands in bucket 2 (0.005), as does
    // exactly 0.005. Above 10 s the index ends at 12, the +Inf bucket.
    size_t bucket = 0;
    while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
    ++buckets_[bucket];
    latencySum_ += seconds;
    ++latencyCount_;
}

void Metrics::countResult(const char* outcome) {
    std::lock_guard lock(mutex_);
    // render looks up fixed outcome names, so one spelled differently is counted here but never
    // shown.
    ++results_[outcome];
}

void Metrics::countDailyResult(const char* outcome) {
    std::lock_guard lock(mutex_);
    ++dailyResults_[outcome];
}

void Metrics::countDailyPuzzleMade() {
    std::lock_guard lock(mutex_);
    ++dailyPuzzlesMade_;
}

namespace {

// Nine significant digits keep the bounds short: 0.0025 prints as "0.0025" and 10 as "10".
std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return buffer;
}

void family(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

void poolLines(std::string& out, const char* name, const char* help, const PoolUse& use) {
    family(out, name, "gauge", help);
    out += std::string(name) + "{state=\"size\"} " + std::to_string(use.size) + "\n";
    out += std::string(name) + "{state=\"busy\"} " + std::to_string(use.busy) + "\n";
    if (use.waiting >= 0) out += std::string(name) + "{state=\"waiting\"} " + std::to_string(use.waiting) + "\n";
}

}  // namespace

std::string Metrics::render(const PoolUse& workers, long long connections, const std::optional<PoolUse>& database) const {
    std::string out;
    std::lock_guard lock(mutex_);
    family(out, "corvanta_http_requests_total", "counter", "Requests answered, by route and status.");
    for (const auto& [key, count] : requests_)
        out += "corvanta_http_requests_total{route=\"" + key.first + "\",status=\"" + std::to_string(key.second) +
               "\"} " + std::to_string(count) + "\n";
    family(out, "corvanta_http_request_duration_seconds", "histogram",
           "Seconds from a request's headers to its answer sent.");
    long long cumulative = 0;
    for (size_t i = 0; i < buckets_.size(); ++i) {
        // Each request is stored in one bucket, but the format wants running totals: stored counts
        // 3, 2, 0 are written as 3, 5, 5. The +Inf line therefore equals latencyCount_.
        cumulative += buckets_[i];
        const std::string le = i < kBuckets.size() ? number(kBuckets[i]) : "+Inf";
        out += "corvanta_http_request_duration_seconds_bucket{le=\"" + le + "\"} " + std::to_string(cumulative) + "\n";
    }
    out += "corvanta_http_request_duration_seconds_sum " + number(latencySum_) + "\n";
    out += "corvanta_http_request_duration_seconds_count " + std::to_string(latencyCount_) + "\n";
    family(out, "corvanta_results_total", "counter", "Time-attack results replayed: verified (solved) or refused.");
    for (const char* outcome : {"verified", "refused"}) {
        // find, because operator[] would insert and render is const. An outcome not yet seen is
        // written as 0, so its series exists from the first scrape.
        const auto it = results_.find(outcome);
        out += std::string("corvanta_results_total{outcome=\"") + outcome + "\"} " +
               std::to_string(it == results_.end() ? 0 : it->second) + "\n";
    }
    family(out, "corvanta_daily_results_total", "counter",
           "Results for a date's board: verified, refused (replayed, not a solve) or closed (outside its window).");
    for (const char* outcome : {"verified", "refused", "closed"}) {
        const auto it = dailyResults_.find(outcome);
        out += std::string("corvanta_daily_results_total{outcome=\"") + outcome + "\"} " +
               std::to_string(it == dailyResults_.end() ? 0 : it->second) + "\n";
    }
    family(out, "corvanta_daily_puzzles_made_total", "counter",
           "Dates' puzzles made by the generator and solver (the puzzle cache's misses).");
    out += "corvanta_daily_puzzles_made_total " + std::to_string(dailyPuzzlesMade_) + "\n";
    family(out, "corvanta_http_connections", "gauge", "Client connections open now.");
    out += "corvanta_http_connections " + std::to_string(connections) + "\n";
    poolLines(out, "corvanta_workers", "The worker threads that run the requests' store calls.", workers);
    // Without a value the whole family is left out, rather than shown as zeros.
    if (database)
        poolLines(out, "corvanta_db_connections", "The database connection pool.", *database);
    return out;
}

}  // namespace corvanta::scores
