/*
 * Keeps the last rank of each board and tells subscribers when one comes in. record stores the
 * rank before it makes the calls, so a subscriber that asks of() from inside its call gets the new
 * value.
 */
#include "services/DailyRanks.h"

#include <map>
#include <vector>

namespace {

struct State {
    std::map<std::string, BoardRank> ranks;
    std::map<int, std::function<void(const std::string&)>> subscribers;
    int nextId = 1;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
State& state() {
    static State s;
    return s;
}

}  // namespace

std::optional<BoardRank> DailyRanks::of(const std::string& board) {
    const auto it = state().ranks.find(board);
    if (it == state().ranks.end()) return std::nullopt;
    return it->second;
}

void DailyRanks::record(const std::string& board, const BoardRank& rank) {
    state().ranks[board] = rank;
    // The ids first: a call may subscribe or unsubscribe; one unsubscribed meanwhile is skipped.
    std::vector<int> ids;
    for (const auto& entry : state().subscribers) ids.push_back(entry.first);
    // Ids rise, so the oldest subscriber is called first; one added during these calls waits for
    // the next record.
    for (int id : ids) {
        const auto it = state().subscribers.find(id);
        if (it == state().subscribers.end()) continue;
        const std::function<void(const std::string&)> call = it->second;  // a copy: it may unsubscribe itself
        if (call) call(board);
    }
}

int DailyRanks::subscribe(std::function<void(const std::string& board)> onChange) {
    const int id = state().nextId++;
    state().subscribers[id] = std::move(onChange);
    return id;
}

// An unknown or already removed id is ignored.
void DailyRanks::unsubscribe(int id) { state().subscribers.erase(id); }

void DailyRanks::clear() { state().ranks.clear(); }
