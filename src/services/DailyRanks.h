#pragma once
// The game's memory of where its last result on each board stands, as the services kit
// told it (onBoardRank): the world's rank with a score service, the device's without.
// Screens read it and subscribe to hear when a board's rank arrives or changes; an answer
// can come long after the solve (a result that waited offline in the kit's outbox).
// Main thread only, like every kit event.
#include <functional>
#include <optional>
#include <string>

struct BoardRank {
    int rank = 0;          // 1 the best; equal scores share a rank; 0 unknown
    int players = 0;       // on the board
    int tied = 0;          // other players sharing the rank
    int bestPossible = 0;  // the fewest moves the board's puzzle can be solved in; 0 unknown
    bool operator==(const BoardRank&) const = default;
};

class DailyRanks {
public:
    // The last rank told for `board`, or none yet in this run.
    static std::optional<BoardRank> of(const std::string& board);
    // Keeps `rank` as the board's and tells every subscriber (the listener calls it).
    static void record(const std::string& board, const BoardRank& rank);
    // `onChange(board)` is called after each record, until unsubscribed; returns its id
    // (never 0). A subscriber may unsubscribe itself or another from inside its call.
    static int subscribe(std::function<void(const std::string& board)> onChange);
    static void unsubscribe(int id);
    // Forgets every rank (not the subscribers): for a run's start and for tests.
    static void clear();
};
